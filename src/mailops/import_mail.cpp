#include "mailops/import_mail.h"

#include <string>

#include "mailops/bin_header.h"
#include "mailops/mail_board.h"
#include "mailops/mail_layout.h"
#include "mailops/mail_name.h"
#include "platform/cp437.h"
#include "platform/dos_file.h"
#include "ui/line_editor.h"
#include "ui/number_format.h"
#include "ui/popup_menu.h"
#include "ui/text_helpers.h"

namespace dk {

namespace {

constexpr std::uint64_t kLargestMail = 2097152;  // 128 to the power 3: what the size triple holds
constexpr std::size_t kMyCallWidth = 6;

void Message(Console& con, int row, int col, std::string_view text) {
  con.WriteAt(row, col, kGrey, kBlue, text);
}

// The first 7 characters of the list's last line; seven "0" without a readable list.
std::string PreviousMailName(App& app) {
  TextInput list;
  if (!OpenTextFile(BoardFile(app, "list.qdv"), list)) {
    Message(app.console, 2, 1, "Neues Board erstellt.");
    return "0000000";
  }
  std::string line, previous;
  while (!list.AtEnd()) {
    ReadTextLine(list, line);
    previous = line.substr(0, 7);
  }
  return previous;
}

bool NameTaken(const App& app, const std::string& name) {
  const std::string file = BoardFile(app, name);
  return FileLength(file).has_value() || IsDirectory(file);
}

// The file's bytes, or nothing after the message that says why not.
bool ReadSourceFile(Console& con, const std::string& name, std::string& bytes) {
  const auto length = FileLength(name);
  if (!length || !FileExists(name)) {
    Message(con, 2, 1, "Keine Datei gefunden");
    return false;
  }
  if (*length > kLargestMail) {
    Message(con, 2, 1, "Datei zu groß!"_cp);
    return false;
  }
  if (!ReadWholeFile(name, bytes)) {
    Message(con, 2, 1, "Keine Datei gefunden");
    return false;
  }
  if (bytes.empty()) {
    Message(con, 2, 1, "Dateigröße ist 0!"_cp);
    return false;
  }
  if (bytes.size() > kLargestMail) {
    Message(con, 2, 1, "Datei zu groß!"_cp);
    return false;
  }
  return true;
}

std::string ScratchFileName(const App& app) {
  return app.config.mailboxPath + "temp\\import.tmp";
}

void WriteScratchFile(const App& app, std::string_view header) {
  const std::string tempDir = app.config.mailboxPath + "temp";
  if (!IsDirectory(tempDir)) CreateDirectory(tempDir);
  ReplaceFile(ScratchFileName(app), header, false);  // nothing reads it back
}

// The mail file first, then its list entry, so the list never names a file that is not
// there. Nothing is left behind when either fails.
bool StoreMail(const App& app, const NewMail& mail, std::string_view header,
               std::string_view bytes) {
  const std::string mailFile = BoardFile(app, mail.fileName);
  ReplacingWriter writer;
  if (!writer.Open(mailFile) || !writer.Write(header) || !writer.Write(bytes) || !writer.Commit())
    return false;
  if (AppendToFile(BoardFile(app, "list.qdv"), MakeListEntry(mail))) return true;
  DeleteFile(mailFile);
  return false;
}

void ImportFile(BrowserState& state, ImportKind kind, const std::string& source) {
  App& app = state.app;
  Console& con = app.console;
  NewMail mail;
  mail.kind = kind;
  mail.sourceName = source;
  mail.board = CurrentBoard(app);
  mail.myCall = app.init.myCall;
  mail.boxAddress = app.init.boxAddress;
  mail.boxHeader = app.init.boxHeader;
  mail.typeLetter = state.kind() == kUserMail ? 'P' : 'B';

  const std::string previous = PreviousMailName(app);
  const MailName name =
      MakeMailName(previous, app.init.myCall.substr(0, kMyCallWidth), app.clock,
                   [&app](const std::string& candidate) { return NameTaken(app, candidate); });
  mail.fileName = name.fileName;
  mail.bid = name.bid;

  std::string bytes;
  if (!ReadSourceFile(con, source, bytes)) {
    // The board is scanned again next and would cover the reason at once.
    con.WaitKey();
    return;
  }
  mail.size = static_cast<std::uint32_t>(bytes.size());

  const std::string body = MakeHeaderBody(mail, app.clock.Now());
  const std::string scratch = MakePlaceholderLine(mail) + body;
  WriteScratchFile(app, scratch);
  const auto headerLength = static_cast<std::uint32_t>(scratch.size());
  Message(con, 3, 40,
          std::string("Dateigröße: "_cp) + std::to_string(mail.size) +
              std::string(" Headerlänge:"_cp) + FormatNumber(headerLength));

  std::string header = MakeHeaderLine(mail, headerLength) + body;
  if (kind == ImportKind::kAutoBin) header += MakeBinRecord(mail.size, source);
  if (!StoreMail(app, mail, header, bytes)) {
    Message(con, 2, 1, "Schreibfehler, nichts importiert!");
    // The board is scanned again next, which would cover the message at once.
    con.WaitKey();
  }
}

}  // namespace

std::optional<Next> ImportMail(BrowserState& state) {
  App& app = state.app;
  Console& con = app.console;
  Message(con, 2, 1, "Datei-Import");
  int kind = 1;
  PopupMenu(con, 62, 6, "AutoBIN|7plus|ASCII", kind);
  if (kind <= 0) return std::nullopt;

  Message(con, 21, 1, "Datei: ");
  LineEditor(con, 10, 21, 69, app.remembered.importName);
  const std::string source = app.remembered.importName;
  if (source.empty()) return std::nullopt;
  Message(con, 3, 1, source + " nach " + CurrentBoard(app));

  // The board is scanned anew afterwards; its work list must not hold the list file open.
  state.db.Close();
  ImportFile(state, static_cast<ImportKind>(kind), source);
  state.DropMarks();
  return Next::RunMenuChoice;
}

}  // namespace dk
