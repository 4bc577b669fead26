#include "mailops/import_mail.h"

#include <string>

#include "db/file_version.h"
#include "mailops/bin_header.h"
#include "mailops/import_undo.h"
#include "mailops/mail_board.h"
#include "mailops/mail_layout.h"
#include "mailops/mail_name.h"
#include "platform/cp437.h"
#include "platform/dos_file.h"
#include "text/number_format.h"
#include "text/text_helpers.h"
#include "ui/colour_roles.h"
#include "ui/footer_notice.h"
#include "ui/line_editor.h"
#include "ui/popup_menu.h"
#include "ui/screen_frame.h"

namespace dk {

namespace {

constexpr std::uint64_t kLargestMail = 2097152;  // 128 to the power 3: what the size triple holds
constexpr std::size_t kMyCallWidth = 6;

// The first 7 characters of the list's last line; seven "0" without a readable list.
std::string PreviousMailName(Console& con, const BoardLevel& board) {
  TextInput list;
  if (!OpenTextFile(BoardFile(board, "list.qdv"), list)) {
    WriteAt(con, kHeadingRow, 1, ColourRole::kPlainHeading, "Neues Board erstellt.");
    return "0000000";
  }
  std::string line, previous;
  while (!list.AtEnd()) {
    ReadTextLine(list, line);
    previous = line.substr(0, 7);
  }
  return previous;
}

bool NameTaken(const BoardLevel& board, const std::string& name) {
  const std::string file = BoardFile(board, name);
  // A link at the name is taken too: the new mail goes under the next name, never through it.
  return FileLength(file).has_value() || IsDirectory(file) || IsSymbolicLink(file);
}

// The file's bytes, or nothing after the message that says why not.
bool ReadSourceFile(Console& con, const std::string& name, std::string& bytes) {
  const auto length = FileLength(name);
  if (!length || !FileExists(name)) {
    WriteAt(con, kHeadingRow, 1, ColourRole::kPlainHeading, "Keine Datei gefunden");
    return false;
  }
  if (*length > kLargestMail) {
    WriteAt(con, kHeadingRow, 1, ColourRole::kPlainHeading, "Datei zu groß!"_cp);
    return false;
  }
  if (!ReadWholeFile(name, bytes)) {
    WriteAt(con, kHeadingRow, 1, ColourRole::kPlainHeading, "Keine Datei gefunden");
    return false;
  }
  if (bytes.empty()) {
    WriteAt(con, kHeadingRow, 1, ColourRole::kPlainHeading, "Dateigröße ist 0!"_cp);
    return false;
  }
  if (bytes.size() > kLargestMail) {
    WriteAt(con, kHeadingRow, 1, ColourRole::kPlainHeading, "Datei zu groß!"_cp);
    return false;
  }
  return true;
}

constexpr std::string_view kListLinePart =
    "Schreibfehler, Listeneintrag nur zum Teil geschrieben, LIST.QDV beschädigt!"_cp;

std::string ScratchFileName(const ToolConfig& config) {
  return config.mailboxPath + "temp\\import.tmp";
}

void WriteScratchFile(const ToolConfig& config, std::string_view header) {
  const std::string tempDir = config.mailboxPath + "temp";
  if (!IsDirectory(tempDir)) (void)CreateDirectory(tempDir);               // the write below tells
  (void)ReplaceFile(ScratchFileName(config), header, FileRole::kWorking);  // nothing reads it back
}

enum class Stored { kWhole, kNothing, kListLinePart };

// The mail file first, then its list entry, so the list never names a file that is not
// there. Nothing is left behind when either fails, unless the mailbox appended to the list
// after a list line the disk stopped half-way: that part stays, and so does the mail file
// it may name. `groupNotice` names a group of the list the new mail file could not be given;
// `err` gets why a file was refused (see dos_file.h).
Stored StoreMail(const BoardLevel& board, const NewMail& mail, std::string_view header,
                 std::string_view bytes, std::string& groupNotice, std::string* err) {
  const std::string mailFile = BoardFile(board, mail.fileName);
  // The mail file is the mailbox's to write as its list is; its name is made from the
  // list's last line, so it is never written through a link.
  ReplacingWriter writer;
  if (!writer.Open(mailFile, FileRole::kNamedByContent, BoardFile(board, "list.qdv"), err) ||
      !writer.Write(header) || !writer.Write(bytes))
    return Stored::kNothing;
  groupNotice = writer.newFileNotice();
  if (!writer.Commit()) return Stored::kNothing;
  bool partLeft = false;
  // A board's first list takes what its first mail took.
  if (AppendToFile(BoardFile(board, "list.qdv"), MakeListEntry(mail), mailFile, AppendName::kGiven,
                   &partLeft, err))
    return Stored::kWhole;
  if (partLeft) return Stored::kListLinePart;
  (void)DeleteFile(mailFile, err);
  return Stored::kNothing;
}

void ImportFile(Console& con, Clock& clock, const ToolConfig& config, const MailboxInit& init,
                BrowserState& state, ImportKind kind, const std::string& source) {
  const BoardLevel& board = state.board();
  NewMail mail;
  mail.kind = kind;
  mail.sourceName = source;
  mail.board = board.CurrentBoard();
  mail.myCall = init.myCall;
  mail.boxAddress = init.boxAddress;
  mail.boxHeader = init.boxHeader;
  mail.typeLetter = state.kind() == DatabaseKind::kUserMail ? 'P' : 'B';

  const std::string previous = PreviousMailName(con, board);
  const MailName name =
      MakeMailName(previous, init.myCall.substr(0, kMyCallWidth), clock,
                   [&board](const std::string& candidate) { return NameTaken(board, candidate); });
  mail.fileName = name.fileName;
  mail.bid = name.bid;

  std::string bytes;
  if (!ReadSourceFile(con, source, bytes)) {
    // The board is scanned again next and would cover the reason at once.
    con.WaitKey();
    return;
  }
  mail.size = static_cast<std::uint32_t>(bytes.size());

  const std::string body = MakeHeaderBody(mail, clock.Now());
  const std::string scratch = MakePlaceholderLine(mail) + body;
  WriteScratchFile(config, scratch);
  const auto headerLength = static_cast<std::uint32_t>(scratch.size());
  WriteAt(con, kStatusRow, 40, ColourRole::kPlainStatus,
          std::string("Dateigröße: "_cp) + std::to_string(mail.size) +
              std::string(" Headerlänge:"_cp) + FormatNumber(headerLength));

  std::string header = MakeHeaderLine(mail, headerLength) + body;
  if (kind == ImportKind::kAutoBin) header += MakeBinRecord(mail.size, source);
  std::string groupNotice;
  std::string fileNotice;
  const Stored stored = StoreMail(board, mail, header, bytes, groupNotice, &fileNotice);
  if (stored != Stored::kWhole) {
    WriteAt(con, kHeadingRow, 1, ColourRole::kPlainHeading,
            stored == Stored::kNothing ? std::string_view("Schreibfehler, nichts importiert!")
                                       : kListLinePart);
    // The board is scanned again next, which would cover the message at once.
    TellSysop(con, kNoticeRow, fileNotice, NoticeWait::kKey);
    return;
  }
  if (!groupNotice.empty()) {
    // Imported, but the mailbox may not be able to read it: the sysop must know.
    TellSysop(con, kNoticeRow, mail.fileName + ": " + groupNotice, NoticeWait::kKey);
  }
  // Kept after the import, so that it can be taken back; it never stops the import. The
  // footer of the board scanned next says when it could not be kept.
  state.savedNotice() =
      NoteImport(DirectoryPart(config.mailboxPath + SystemFileName(DatabaseKind::kUsers)),
                 BoardListStoreName(state.kind(), board.subPath()), BoardFile(board, "list.qdv"),
                 mail.fileName, MakeListEntry(mail));
}

}  // namespace

std::optional<Next> ImportMail(Console& con, Clock& clock, const ToolConfig& config,
                               const MailboxInit& init, Remembered& remembered,
                               BrowserState& state) {
  WriteAt(con, kHeadingRow, 1, ColourRole::kPlainHeading, "Datei-Import");
  int kind = 1;
  PopupMenu(con, 62, 6, "AutoBIN|7plus|ASCII", kind);
  if (kind <= 0) return std::nullopt;

  WriteAt(con, kPromptRow, 1, ColourRole::kPrompt, "Datei: ");
  LineEditor(con, 10, kPromptRow, 69, remembered.importName);
  const std::string source = remembered.importName;
  if (source.empty()) return std::nullopt;
  WriteAt(con, kStatusRow, 1, ColourRole::kPlainStatus,
          source + " nach " + state.board().CurrentBoard());

  // The board is scanned anew afterwards; its work list must not hold the list file open.
  state.db.Close();
  ImportFile(con, clock, config, init, state, static_cast<ImportKind>(kind), source);
  state.DropMarks();
  return Next::RunMenuChoice;
}

}  // namespace dk
