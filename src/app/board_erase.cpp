#include "app/board_erase.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "boards/list_version.h"
#include "boards/mail_list_save.h"
#include "db/browser_state.h"
#include "db/database.h"
#include "db/mail_date.h"
#include "db/mail_list_merge.h"
#include "db/record_edit.h"
#include "db/record_fields.h"
#include "db/record_writes.h"
#include "mailops/purge_plan.h"
#include "platform/cp437.h"
#include "platform/dos_file.h"
#include "platform/file_stamp.h"
#include "platform/lock_file.h"
#include "platform/working_files.h"
#include "text/plain_name.h"
#include "text/text_helpers.h"
#include "ui/footer_notice.h"

namespace dk {

namespace {

constexpr int kFailed = 1;
constexpr int kRefused = 2;
// Saves spoilt by the mailbox changing a chosen line in between before erase gives up.
constexpr int kAttempts = 3;
constexpr std::size_t kLine = list_record::kLength;

constexpr std::string_view kChangedByMailbox = " von der Mailbox geändert, nicht gelöscht"_cp;
constexpr std::string_view kRemovedByMailbox = " von der Mailbox entfernt, nicht gelöscht"_cp;
constexpr std::string_view kKeepsChanging = "LIST.QDV ändert sich laufend, nichts gelöscht"_cp;

std::string_view KeyOf(std::string_view line) {
  return FieldBytes(line, list_record::kFileName);
}

std::string Counted(std::size_t n) {
  return std::to_string(n) + (n == 1 ? " Mail" : " Mails");
}

// A mail as erase chose it from the list: which of the lines of its file name it was, what
// the line held, and its number in the list then.
struct ChosenMail {
  std::string key;  // the file name field as it stands
  int occurrence = 0;
  std::uint64_t hash = 0;
  std::int64_t number = 0;
};

// The fields of the board's list lines, a mail's date read from its file when asked for.
RecordFields MailFieldsOf(const NamedBoard& board) {
  return RecordFields(board.kind, ListContext{},
                      [directory = board.directory](std::string_view file) -> std::int64_t {
                        // The name comes from the list: only a plain name inside the board.
                        return IsPlainName(file) ? MailDate(directory + "\\" + std::string(file))
                                                 : 0;
                      });
}

bool IsErased(DatabaseKind kind, std::string_view line) {
  std::string erased(line);
  EraseRecord(kind, 1, 0, erased);
  return erased == line;
}

// Whether line n is one to erase: taken by the selection, and not erased already.
bool Wanted(const RecordSelection& selection, RecordFields& fields, std::string_view line,
            std::int64_t n) {
  fields.Read(line, n);
  return selection.Takes(fields) && !IsErased(fields.kind(), line);
}

std::vector<ChosenMail> Choose(const NamedBoard& board, const RecordSelection& selection,
                               std::string_view list) {
  RecordFields fields = MailFieldsOf(board);
  const std::vector<int> occurrences = OccurrencesByName(list);
  std::vector<ChosenMail> chosen;
  for (std::size_t i = 0; i < occurrences.size(); ++i) {
    const std::string_view line = list.substr(i * kLine, kLine);
    const auto n = static_cast<std::int64_t>(i) + 1;
    if (Wanted(selection, fields, line, n))
      chosen.push_back({std::string(KeyOf(line)), occurrences[i], HashBytes(line), n});
  }
  return chosen;
}

void TellLeft(TextOutput& err, const NamedBoard& board, const ChosenMail& mail,
              std::string_view what) {
  err.WriteLine(board.directory + ": Nr. " + std::to_string(mail.number) + " " + Trimmed(mail.key) +
                std::string(what));
}

// Where each chosen mail stands in the list as it is now (lines from 0, ascending), for
// those still to be erased: unchanged, or changed by the mailbox but still taken. The others
// leave `chosen`: named on `err` (and `left` set), unless the mailbox has erased them itself.
std::vector<std::size_t> LinesStillChosen(const NamedBoard& board, const RecordSelection& selection,
                                          std::string_view list, std::vector<ChosenMail>& chosen,
                                          TextOutput& err, bool& left) {
  const std::vector<int> occurrences = OccurrencesByName(list);
  std::map<std::pair<std::string_view, int>, std::size_t> lineOf;
  for (std::size_t i = 0; i < occurrences.size(); ++i)
    lineOf[{KeyOf(list.substr(i * kLine, kLine)), occurrences[i]}] = i;
  RecordFields fields = MailFieldsOf(board);
  std::vector<std::size_t> lines;
  for (auto it = chosen.begin(); it != chosen.end();) {
    const auto found = lineOf.find({it->key, it->occurrence});
    if (found == lineOf.end()) {
      TellLeft(err, board, *it, kRemovedByMailbox);
      left = true;
      it = chosen.erase(it);
      continue;
    }
    const std::string_view line = list.substr(found->second * kLine, kLine);
    const auto n = static_cast<std::int64_t>(found->second) + 1;
    if (HashBytes(line) == it->hash || Wanted(selection, fields, line, n)) {
      lines.push_back(found->second);
      ++it;
      continue;
    }
    if (!IsErased(board.kind, line)) {
      TellLeft(err, board, *it, kChangedByMailbox);
      left = true;
    }
    it = chosen.erase(it);
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

enum class Saved {
  kAll,          // the list and every mail file the save writes
  kListOnly,     // the list, but not every mail file's header
  kLineChanged,  // nothing: the mailbox changed a line to erase since it was read
  kNothing,      // nothing: refused or failed
};

// The board's save, as F10 makes it, of the work list `work` of the list as it was at
// `stamp` with `lines` erased in it.
Saved SaveFromWorkList(const NamedBoard& board, const ListVersionPlace* keepIn,
                       const std::string& work, const FileStamp& stamp, const std::string& tail,
                       const std::vector<std::size_t>& lines, MailListSaveNote& note) {
  LevelFound found;
  found.listSeen = true;
  found.listStamp = stamp;
  found.listTail = tail;
  BoardLevel level;
  level.ShowBelow(board.directory);
  level.ShowLevel(std::move(found));
  BrowserMemory memory;
  BrowserState state(memory, level);
  Database& db = state.db;
  db.kind = board.kind;
  db.fileName = work;
  db.listBase = stamp;
  db.listTail = tail;
  if (!db.file.Open(work, static_cast<int>(kLine), true, &note.fileNotice)) return Saved::kNothing;
  db.recordCount = db.file.Count();
  for (std::size_t line : lines) {
    const auto n = static_cast<std::int64_t>(line) + 1;
    if (!db.ReadRecord(n)) return Saved::kNothing;
    EraseRecord(board.kind, n, 0, db.record);
    if (!db.WriteRecord(n)) return Saved::kNothing;
  }
  // A line the mailbox changed too is chosen anew from the list as it is then, never
  // written over: the save is called off and erase starts again.
  auto callOff = [](const std::vector<std::string>&) { return std::optional<ConflictChoice>(); };
  const bool saved = SaveMailList(state, &note, callOff, keepIn);
  // A save that wrote the list has moved the base on to what it wrote.
  const bool listWritten = db.listBase != stamp;
  db.Close();
  if (saved) return Saved::kAll;
  if (listWritten) return Saved::kListOnly;
  return note.cancelled ? Saved::kLineChanged : Saved::kNothing;
}

Saved SaveErased(const ToolConfig& config, const NamedBoard& board, const std::string& storeName,
                 const FileStamp& stamp, std::string_view list,
                 const std::vector<std::size_t>& lines, MailListSaveNote& note) {
  const std::string work = EraseWorkListName(config, board.directory);
  const std::size_t whole = list.size() / kLine * kLine;
  if (!ReplaceFile(work, list.substr(0, whole), FileRole::kWorking, &note.fileNotice)) {
    note.refusal = work + std::string(" nicht geschrieben, nichts gelöscht"_cp);
    return Saved::kNothing;
  }
  RegisterWorkingFile(work);
  const ListVersionPlace keepIn{MailboxStoreDirectory(config), storeName};
  const Saved saved = SaveFromWorkList(board, storeName.empty() ? nullptr : &keepIn, work, stamp,
                                       std::string(list.substr(whole)), lines, note);
  (void)DeleteFile(work);
  UnregisterWorkingFile(work);
  return saved;
}

// What the save told beyond the count: lines the mailbox removed meanwhile, mail files left.
void TellSaveNote(TextOutput& err, const NamedBoard& board, const MailListSaveNote& note,
                  std::vector<ChosenMail>& chosen) {
  for (const std::string& lost : note.lostRows) {
    const auto mail = std::find_if(chosen.begin(), chosen.end(),
                                   [&](const ChosenMail& m) { return Trimmed(m.key) == lost; });
    if (mail == chosen.end()) continue;
    TellLeft(err, board, *mail, kRemovedByMailbox);
    chosen.erase(mail);
  }
  if (!note.headersLeft.empty()) {
    std::string names;
    for (const std::string& name : note.headersLeft) names += " " + name;
    err.WriteLine(board.directory + ": Kopfzeile nicht geschrieben, Mailbox schreibt:" + names);
  }
  if (!note.fileNotice.empty()) err.WriteLine(board.directory + ": " + note.fileNotice);
  if (!note.versionNotice.empty()) err.WriteLine(board.directory + ": " + note.versionNotice);
}

std::string NotWrittenLine(const NamedBoard& board, const MailListSaveNote& note,
                           const std::optional<FileStamp>& stamp) {
  const std::string listName = board.directory + "\\LIST.QDV";
  if (!note.refusal.empty())
    return board.directory + ": " + WithReason(note.refusal, note.fileNotice);
  // Nothing refused, and the list is another than the one read: the mailbox's writes at
  // every last look stopped the save.
  if (note.fileNotice.empty() && StampOf(listName) != stamp)
    return board.directory + ": " + std::string(kKeepsChanging);
  return board.directory + ": " + WithReason(kListNotWritten, note.fileNotice);
}

}  // namespace

int EraseMails(const ToolConfig& config, const NamedBoard& board, const std::string& storeName,
               const RecordSelection& selection, bool dryRun, TextOutput& out, TextOutput& err) {
  const std::string listName = board.directory + "\\LIST.QDV";
  // As the screen holds it while it shows the board: a dry run only reads.
  FileLock lock;
  std::string why;
  if (!dryRun && !lock.Take(listName, &why)) {
    err.WriteLine(board.directory + ": " + why);
    return kRefused;
  }
  std::string list;
  if (!ReadWholeFile(listName, list, FileRole::kMailbox, &why)) {
    err.WriteLine(WithReason(board.directory + ": keine LIST.QDV", why));
    return kFailed;
  }
  std::vector<ChosenMail> chosen = Choose(board, selection, list);
  if (dryRun || chosen.empty()) {
    const std::string_view done = !dryRun              ? " gelöscht"_cp
                                  : chosen.size() == 1 ? " würde gelöscht"_cp
                                                       : " würden gelöscht"_cp;
    out.WriteLine(board.directory + ": " + Counted(chosen.size()) + std::string(done));
    return 0;
  }
  bool left = false;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    // The stamp before the read: a write of the mailbox's in between makes the save merge.
    const std::optional<FileStamp> stamp = SettledStampOf(listName);
    if (!stamp || !ReadWholeFile(listName, list, FileRole::kMailbox, &why)) {
      err.WriteLine(
          WithReason(board.directory + std::string(": keine LIST.QDV, nichts gelöscht"_cp), why));
      return kFailed;
    }
    const std::vector<std::size_t> lines =
        LinesStillChosen(board, selection, list, chosen, err, left);
    if (lines.empty()) {
      out.WriteLine(board.directory + ": " + Counted(0) + std::string(" gelöscht"_cp));
      return left ? kFailed : 0;
    }
    MailListSaveNote note;
    const Saved saved = SaveErased(config, board, storeName, *stamp, list, lines, note);
    if (saved == Saved::kLineChanged) continue;
    if (saved == Saved::kNothing) {
      err.WriteLine(NotWrittenLine(board, note, stamp));
      return kFailed;
    }
    TellSaveNote(err, board, note, chosen);
    out.WriteLine(board.directory + ": " + Counted(lines.size() - note.lostRows.size()) +
                  std::string(" gelöscht"_cp));
    if (saved == Saved::kListOnly) {
      err.WriteLine(board.directory + ": nicht alle Maildateien geschrieben");
      return kFailed;
    }
    return left || !note.lostRows.empty() ? kFailed : 0;
  }
  err.WriteLine(board.directory + ": " + std::string(kKeepsChanging));
  return kFailed;
}

}  // namespace dk
