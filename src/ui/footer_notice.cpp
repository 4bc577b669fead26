/*
 * Splits a notice at its line ends and writes it row by row, or only its first line on the status
 * row.
 */
#include "ui/footer_notice.h"

#include "ui/colour_roles.h"
#include "ui/screen_frame.h"

namespace dk {

std::string WithReason(std::string_view message, std::string_view reason) {
  std::string text(message);
  if (!reason.empty()) text += "\n" + std::string(reason);
  return text;
}

void TellSysop(Console& console, int row, std::string_view notice, NoticeWait wait) {
  // The <= lets an empty last line take a row too: "a\n" uses two. Lines that would fall below
  // kFooterBottom are dropped.
  for (std::size_t start = 0; start <= notice.size() && row <= kFooterBottom; ++row) {
    const std::size_t end = std::min(notice.find('\n', start), notice.size());
    WriteAt(console, row, 1, ColourRole::kNotice,
            notice.substr(start, std::min<std::size_t>(end - start, 80)));
    start = end + 1;
  }
  if (wait == NoticeWait::kKey) console.WaitKey();
}

void TellOnStatusRow(Console& console, std::string_view notice) {
  WriteAt(console, kStatusRow, 1, ColourRole::kStatus, notice.substr(0, notice.find('\n')));
}

}  // namespace dk
