#include "ui/footer_notice.h"

#include "ui/screen_frame.h"

namespace dk {

std::string WithReason(std::string_view message, std::string_view reason) {
  std::string text(message);
  if (!reason.empty()) text += "\n" + std::string(reason);
  return text;
}

std::string_view MessageOf(std::string_view notice) {
  return notice.substr(0, notice.find('\n'));
}

void WriteFooterNotice(Console& console, int row, std::string_view notice) {
  for (std::size_t start = 0; start <= notice.size() && row <= kFooterBottom; ++row) {
    const std::size_t end = std::min(notice.find('\n', start), notice.size());
    console.WriteAt(row, 1, kGrey, kBlue,
                    notice.substr(start, std::min<std::size_t>(end - start, 80)));
    start = end + 1;
  }
}

void WriteStatusNotice(Console& console, std::string_view notice) {
  console.WriteAt(kStatusRow, 1, kLightCyan, kBlue, MessageOf(notice));
}

}  // namespace dk
