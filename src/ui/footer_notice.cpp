#include "ui/footer_notice.h"

#include "platform/dos_file.h"
#include "ui/colour_roles.h"
#include "ui/screen_frame.h"

namespace dk {

std::string WithFileNotice(std::string_view notice) {
  std::string text(notice);
  const std::string reason = TakeFileNotice();
  if (!reason.empty()) text += "\n" + reason;
  return text;
}

void WriteFooterNotice(Console& console, int row, std::string_view notice) {
  for (std::size_t start = 0; start <= notice.size() && row <= kFooterBottom; ++row) {
    const std::size_t end = std::min(notice.find('\n', start), notice.size());
    WriteAt(console, row, 1, ColourRole::kNotice,
            notice.substr(start, std::min<std::size_t>(end - start, 80)));
    start = end + 1;
  }
}

}  // namespace dk
