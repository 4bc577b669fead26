#include "mailops/export_mail.h"

#include <string>
#include <vector>

#include "mailops/mail_board.h"
#include "mailops/mail_body.h"
#include "platform/dos_file.h"
#include "ui/footer_notice.h"
#include "ui/screen_frame.h"

namespace dk {

namespace {

constexpr std::string_view kSkippedNotice = "Nicht exportiert (Maildatei fehlt oder defekt):";

// Writes one mail's body to the current directory. False when nothing could be written.
bool ExportOne(const BoardLevel& board, const RecordView& view) {
  std::string mail;
  // Named by a row of the list: a link in its place could expose any file.
  if (!ReadWholeFile(BoardFile(board, view.fileNameText), mail, FileRole::kNamedByContent))
    return false;
  const std::string textName = board.CurrentBoard() + "." + view.mailNumberText;
  const auto out = MailBody(mail, view, textName);
  // The name may come from the mail (#BIN#): never written through a link.
  return out && ReplaceFile(out->name, out->bytes, FileRole::kNamedByContent);
}

// The message stays until a key is pressed: the browser redraws the footer at once.
void ReportSkipped(Console& con, const std::vector<std::string>& numbers) {
  std::string text(kSkippedNotice);
  for (const std::string& n : numbers) text += " " + n;
  text.resize(80, ' ');
  con.WriteAt(kPromptRow, 1, kGrey, kBlue, text);
  // Why the last one was refused (a FIFO as a mail file or as the file to write), if so.
  const std::string reason = TakeFileNotice();
  if (!reason.empty()) WriteFooterNotice(con, kPromptRow + 1, reason);
  con.WaitKey();
}

}  // namespace

void ExportMail(Console& console, BrowserState& state) {
  console.WriteAt(kHeadingRow, 1, kGrey, kBlue, "Datei-Export");
  std::vector<std::string> skipped;
  TakeFileNotice();
  auto exportMail = [&](const RecordView& view) {
    if (view.isMail == 0) return;  // an entry row has no mail file
    if (!ExportOne(state.board, view)) skipped.push_back(view.mailNumberText);
  };

  if (state.detailMode() == 1 || state.markedCount == 0) {
    exportMail(state.view);
  } else {
    RecordView view;
    state.ForEachMarked([&](std::int64_t n) {
      if (n <= state.board.lineCount()) return;  // an entry row has no mail file
      state.ReadAndDecode(n, view);
      exportMail(view);
    });
    state.ReadAndDecode(state.currentRecord());
  }
  if (!skipped.empty()) ReportSkipped(console, skipped);
}

}  // namespace dk
