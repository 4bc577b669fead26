#include "mailops/export_mail.h"

#include <string>
#include <vector>

#include "mailops/mail_board.h"
#include "mailops/mail_body.h"
#include "platform/cp437.h"
#include "platform/current_directory.h"
#include "platform/dos_file.h"
#include "platform/file_type.h"
#include "platform/new_file.h"
#include "ui/colour_roles.h"
#include "ui/footer_notice.h"
#include "ui/popup_menu.h"
#include "ui/screen_frame.h"

namespace dk {

namespace {

constexpr std::string_view kSkippedNotice = "Nicht exportiert (Maildatei fehlt oder defekt):";

// What the export did, mail by mail, for the footer.
struct ExportSummary {
  std::vector<std::string> written;     // the names written
  std::vector<std::string> renamed;     // "<safe name> statt <refused name>"
  std::vector<std::string> kept;        // existing files the sysop chose to keep
  std::vector<std::string> notWritten;  // "<name> (<why>)"
  std::vector<std::string> skipped;     // numbers of mails whose file is missing or damaged
  std::vector<std::string> linked;      // numbers of mails whose file is a symbolic link
  // Why the last file was refused (a FIFO as a mail file, a file of several hard links to
  // replace), if one was.
  std::string fileNotice;
};

// A name from a mail as the footer shows it: control characters as "?", nothing as "".
std::string Shown(std::string_view name) {
  if (name.empty()) return "\"\"";
  std::string shown(name);
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  return shown;
}

std::string Joined(const std::vector<std::string>& items, std::string_view separator) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += separator;
    text += items[i];
  }
  return text;
}

// Nein is offered first: a file is replaced only when the sysop says so.
bool AskReplace(Console& console, const std::string& name) {
  std::string prompt = "Datei " + Shown(name) + " ersetzen?";
  prompt.resize(80, ' ');
  WriteAt(console, kPromptRow, 1, ColourRole::kPrompt, prompt);
  int choice = 2;
  PopupMenu(console, 30, 8, "Ja|Nein", choice);
  return choice == 1;
}

// Why nothing is written at a name of this type; empty for a file or no file at all.
std::string RefusedFor(FileType type) {
  if (type == FileType::kSymbolicLink) return "symbolischer Link";
  if (type != FileType::kMissing && type != FileType::kRegular) return "keine Datei";
  return {};
}

// Writes `out` into the current directory: a new file never through a link, an existing
// file only after the question. A link or anything but a file at the name the mail carries
// sends the mail to its safe name; at the safe name it is not written.
void WriteExport(BrowserState& state, Console& console, ExportFile& out,
                 const std::string& safeName, ExportSummary& summary) {
  FileType type = FileTypeOf(out.name);
  if (!RefusedFor(type).empty() && !out.refusedName && out.name != safeName) {
    out.refusedName = out.name;
    out.name = safeName;
    type = FileTypeOf(out.name);
  }
  const std::string name = Shown(out.name);
  if (type == FileType::kRegular) {
    const bool replace = AskReplace(console, out.name);
    state.redrawRequested = true;  // the question covered part of the list
    if (!replace) {
      summary.kept.push_back(name);
      return;
    }
    // The question may have stood open for long: what is at the name now decides.
    type = FileTypeOf(out.name);
  }
  const std::string refused = RefusedFor(type);
  if (!refused.empty()) {
    summary.notWritten.push_back(name + " (" + refused + ")");
    return;
  }
  // The name may come from the mail: never replaced through a link put there meanwhile.
  const bool written =
      type == FileType::kRegular
          ? ReplaceFile(out.name, out.bytes, FileRole::kNamedByContent, &summary.fileNotice)
          : WriteNewFile(out.name, out.bytes, &summary.fileNotice);
  if (!written) {
    summary.notWritten.push_back(name + " (Schreibfehler)");
    return;
  }
  summary.written.push_back(name);
  if (out.refusedName) summary.renamed.push_back(name + " statt " + Shown(*out.refusedName));
}

// False when the mail file is missing or lacks what its kind needs.
bool ExportOne(BrowserState& state, Console& console, const RecordView& view,
               ExportSummary& summary) {
  const std::string mailFile = BoardFile(state.board(), view.fileNameText);
  // The name comes from the list: a link there could hand out any file the tool may read.
  if (FileTypeOf(mailFile) == FileType::kSymbolicLink) {
    summary.linked.push_back(view.mailNumberText);
    return true;
  }
  std::string mail;
  // Named by a row of the list: never read through a link (looked at above for the footer)
  // nor as one of several hard links.
  if (!ReadWholeFile(mailFile, mail, FileRole::kNamedByContent, &summary.fileNotice)) return false;
  const std::string textName = state.board().CurrentBoard() + "." + view.mailNumberText;
  auto out = MailBody(mail, view, textName);
  if (!out) return false;
  WriteExport(state, console, *out, SafeExportName(view, textName), summary);
  return true;
}

// The message stays until a key is pressed: the browser redraws the footer at once.
void ReportSkipped(Console& con, const std::vector<std::string>& numbers,
                   const std::string& reason) {
  std::string text(kSkippedNotice);
  for (const std::string& n : numbers) text += " " + n;
  text.resize(80, ' ');
  WriteAt(con, kPromptRow, 1, ColourRole::kPrompt, text);
  if (!reason.empty()) TellSysop(con, kPromptRow + 1, reason);
  con.WaitKey();
}

// Two footer lines: what was written where, then what went otherwise.
std::string SummaryNotice(const ExportSummary& summary, const std::string& directory,
                          const std::string& reason) {
  std::string first = "Nichts exportiert nach " + directory;
  if (!summary.written.empty()) {
    first = "Exportiert nach " + directory + ": " + Joined(summary.written, " ");
    if (first.size() > 80 && summary.written.size() > 1)
      first = "Exportiert nach " + directory + ": " + std::to_string(summary.written.size()) +
              " Dateien";
  }
  std::vector<std::string> parts;
  if (!summary.renamed.empty())
    parts.push_back(
        std::string(summary.renamed.size() == 1 ? "Sicherer Name: " : "Sichere Namen: ") +
        Joined(summary.renamed, ", "));
  if (!summary.kept.empty()) parts.push_back("Nicht ersetzt: " + Joined(summary.kept, " "));
  if (!summary.notWritten.empty())
    parts.push_back("Nicht geschrieben: " + Joined(summary.notWritten, ", "));
  if (!summary.linked.empty())
    parts.push_back("Maildatei ist ein Link, nicht gelesen: " + Joined(summary.linked, " "));
  // A refusal's reason goes with the skipped mails when there are any.
  if (!reason.empty() && summary.skipped.empty()) parts.push_back(reason);
  return parts.empty() ? first : first + "\n" + Joined(parts, "; ");
}

}  // namespace

void ExportMail(Console& console, BrowserState& state) {
  const bool single = state.detailMode() == DetailMode::kDetail || state.markedCount() == 0;
  if (single && !state.view.isMail) return;  // an entry row has no mail file
  WriteAt(console, kHeadingRow, 1, ColourRole::kPlainHeading, "Datei-Export");
  const std::string directory = CurrentDirectoryName();
  if (!MayWriteCurrentDirectory()) {
    state.infoNotice = std::string("Export nicht möglich: "_cp) + directory +
                       std::string(" nicht beschreibbar für "_cp) + EffectiveUserName();
    return;
  }
  ExportSummary summary;
  auto exportMail = [&](const RecordView& view) {
    if (!view.isMail) return;  // an entry row has no mail file
    if (!ExportOne(state, console, view, summary)) summary.skipped.push_back(view.mailNumberText);
  };

  if (single) {
    exportMail(state.view);
  } else {
    RecordView view;
    state.ForEachMarked([&](std::int64_t n) {
      if (n <= state.board().lineCount()) return;  // an entry row has no mail file
      state.ReadAndDecode(n, view);
      exportMail(view);
    });
    state.ReadAndDecode(state.currentRecord());
  }
  const std::string& reason = summary.fileNotice;
  state.infoNotice = SummaryNotice(summary, directory, reason);
  if (!summary.skipped.empty()) ReportSkipped(console, summary.skipped, reason);
}

}  // namespace dk
