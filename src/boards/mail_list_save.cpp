#include "boards/mail_list_save.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

#include "boards/file_bytes.h"
#include "boards/list_version.h"
#include "db/list_manifest.h"
#include "db/mail_list_merge.h"
#include "db/record_layout.h"
#include "db/record_writes.h"
#include "platform/cp437.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "platform/file_stamp.h"
#include "platform/replace_unless_changed.h"
#include "text/plain_name.h"
#include "text/text_helpers.h"

namespace dk {

namespace {

// Mail headers are short: their four lines nearly always lie in the first block, so an
// unchanged mail costs one small read.
constexpr std::size_t kHeadBlock = 4096;

std::string TrimmedField(std::string_view record, FieldRange field) {
  return Trimmed(FieldBytes(record, field));
}

// A damaged list row may hold line ends inside its fields; written into a header line they
// would move every later line of the mail file, so they become blanks there.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  return text;
}

std::string BlankPadded(std::string text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

// The first four lines of a mail file, each with its own line end, and how many bytes they
// take. False when the data holds fewer than four lines.
bool SplitHead(std::string_view data, std::string_view (&lines)[4], std::size_t& consumed) {
  std::size_t pos = 0;
  for (std::string_view& line : lines) {
    if (pos >= data.size()) return false;
    std::size_t end = data.find('\n', pos);
    end = end == std::string_view::npos ? data.size() : end + 1;
    line = data.substr(pos, end - pos);
    pos = end;
  }
  consumed = pos;
  return true;
}

// The length of the list's mark "(7+) " or "(BIN) " before a title.
std::size_t BinaryMarkLength(BinaryKind kind) {
  switch (kind) {
    case BinaryKind::kSevenPlus:
      return 5;
    case BinaryKind::kBinary:
      return 6;
    case BinaryKind::kNone:
      return 0;
  }
  return 0;
}

// The title line of a mail file: the list's marks of 7plus and AutoBIN mails stay in the list.
std::string MailTitleLine(const RecordView& view) {
  const std::size_t mark = BinaryMarkLength(view.binaryKind);
  return OneLine(view.titleText.substr(std::min(mark, view.titleText.size())));
}

// The list's title field holds the start of the mail's title: a title line that begins
// with the row's title stays whole, however long it is.
bool TitleLineMatches(std::string_view line, const RecordView& view) {
  const std::size_t mark = BinaryMarkLength(view.binaryKind);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  const std::size_t shown = static_cast<std::size_t>(list_record::kTitle.width) - mark;
  return Trimmed(line.substr(0, shown)) == MailTitleLine(view);
}

// Header line made anew, lines 2 and 3 as they stand, the title line anew when it differs.
std::string NewHead(std::string_view record, const RecordView& view,
                    const std::string_view (&lines)[4]) {
  std::string head = MailHeaderLine(record, lines[0]) + "\r\n";
  head += lines[1];
  head += lines[2];
  if (TitleLineMatches(lines[3], view)) {
    head += lines[3];
  } else {
    head += MailTitleLine(view) + "\r\n";
  }
  return head;
}

// The list from its rows: a row the sysop changed (`changed`, from 0, ascending) as its
// first 126 bytes and CR LF, every other row byte for byte as the list had it.
std::string ListFromRows(std::string_view rows, const std::vector<std::size_t>& changed) {
  const std::size_t length = list_record::kLength;
  std::string list(rows);
  for (std::size_t i : changed) list.replace(i * length + list_record::kTextLength, 2, "\r\n");
  return list;
}

constexpr int kMergeAttempts = 3;

// Puts the changed rows into LIST.QDV as the mailbox has it now, each by its mail file
// name; merged again when the list changes before the rename. `applied` gets the changed
// rows that went in, `written` the list as it was put in place (none when the mailbox has
// purged the whole list).
bool MergeIntoList(const std::string& listName, const ChangedMailRows& changed,
                   const ListConflictQuestion& ask, std::vector<std::size_t>& applied,
                   MailListSaveNote& note, std::optional<std::string>& written,
                   ListVersion* version) {
  const std::vector<ChangedMailRow>& changes = changed.rows;
  note.merged = true;
  std::map<std::size_t, ConflictChoice> decided;
  for (int attempt = 0; attempt < kMergeAttempts;) {
    const std::optional<FileStamp> before = SettledStampOf(listName);
    std::string current;
    if (before && !ReadWholeFile(listName, current, FileRole::kMailbox, &note.fileNotice)) {
      note.refusal = std::string("LIST.QDV bleibt unberührt: nicht lesbar"_cp);
      return false;
    }
    MailListMerge merge = MergeMailList(current, changes, decided);
    // Each answer decides the lines it named; the mailbox may have written while the
    // question was open, so the list is merged again as it is then.
    if (!merge.conflicts.empty()) {
      const std::optional<ConflictChoice> choice =
          ask ? ask(merge.conflictRows) : ConflictChoice::kSysop;
      if (!choice) {
        note.cancelled = true;
        return false;
      }
      for (std::size_t k : merge.conflicts) decided[k] = *choice;
      continue;
    }
    note.lostRows = merge.lostRows;
    applied.clear();
    for (std::size_t k = 0; k < changes.size(); ++k) {
      const auto& lost = merge.lostChanges;
      auto answer = decided.find(k);
      const bool mailboxKept =
          answer != decided.end() && answer->second == ConflictChoice::kMailbox;
      if (!mailboxKept && std::find(lost.begin(), lost.end(), k) == lost.end()) {
        applied.push_back(changed.indexes[k]);
      }
    }
    // The mailbox purged the whole list: nothing of it is made up again.
    if (!before) {
      written.reset();
      return true;
    }
    PendingVersion* pending = nullptr;
    if (version) {
      std::vector<std::string> oldLines;
      for (std::size_t line : merge.changedLines)
        oldLines.push_back(current.substr(line * list_record::kLength, list_record::kLength));
      pending = version->Start(ListOperation::kSave,
                               CollectListChanges(merge.list, merge.changedLines, oldLines));
    }
    // The tool's own version link is no write of the mailbox's.
    auto changedSince = [&] {
      return (version ? version->StampForLastLook() : StampOf(listName)) != before;
    };
    switch (ReplaceUnlessChanged(listName, {merge.list}, changedSince, FileRole::kMailbox,
                                 &note.fileNotice, pending)) {
      case ReplaceOutcome::kDone:
        written = std::move(merge.list);
        return true;
      case ReplaceOutcome::kFailed:
        return false;
      case ReplaceOutcome::kChanged:
        ++attempt;
        break;
    }
  }
  return false;
}

// Why a list that is in the way of the save cannot be saved over; empty when it is a file
// or missing (then the mailbox has purged it).
std::string ListRefusal(const std::string& listName) {
  if (StampOf(listName) || !NameTaken(listName)) return "";
  return std::string(kListIsNoFile);
}

// After a save the rows stand for the list as it wrote it: the next save starts from there.
// A merged list goes into the work list in place of the rows it was made from.
// Rows whose mail header could not be written stay changed, so the next save writes it.
void MoveListBase(BrowserState& state, const std::string& listName,
                  const std::optional<std::string>& written, bool merged,
                  const std::vector<std::int64_t>& headersFailed, std::string* err) {
  Database& db = state.db;
  std::vector<std::int64_t> saved;
  for (const auto& [n, record] : db.writes.records())
    if (std::find(headersFailed.begin(), headersFailed.end(), n) == headersFailed.end())
      saved.push_back(n);
  for (std::int64_t n : saved) db.writes.Forget(n);
  const std::optional<FileStamp> now = SettledStampOf(listName);
  // Written by the mailbox right after the rename, or no list left: the next save merges.
  const bool asWritten = written && now && now->size == written->size();
  db.listBase = asWritten ? *now : FileStamp{};
  if (!merged || !written) return;
  const std::size_t length = list_record::kLength;
  const std::size_t whole = written->size() / length * length;
  db.listTail = written->substr(whole);
  const std::int64_t entries = state.board().lineCount();
  std::string rows;
  if (!db.file.ReadRun(1, entries, rows)) {
    db.listBase = FileStamp{};
    return;
  }
  rows.append(*written, 0, whole);
  db.file.Close();
  if (!ReplaceFile(db.fileName, rows, FileRole::kWorking, err)) db.listBase = FileStamp{};
  db.file.Open(db.fileName, list_record::kLength, true, err);
  const std::int64_t before = db.recordCount;
  db.recordCount = db.file.Count();
  // Rows may have come or gone: marks (and rows kept changed) by number would fall on
  // other mails.
  if (db.recordCount != before) {
    state.DropMarks();
    db.writes.Clear();
  }
  state.currentRecord() = std::min(state.currentRecord(), db.recordCount);
  state.redrawRequested = true;
}

}  // namespace

namespace {

// The address of a header line: after " @", up to a blank or "$".
std::string_view HeaderAddress(std::string_view line) {
  const std::size_t at = line.find(" @");
  if (at == std::string_view::npos) return {};
  const std::string_view rest = line.substr(at + 2);
  return rest.substr(0, rest.find_first_of(" $\r\n"));
}

// The list's "@" field holds only the first six characters of the address the mailbox
// writes into the header ("DB0XYZ.#NRW.DEU.EU"), which its forward goes by: a header
// address that begins with the row's stays whole.
std::string AddressFor(std::string_view record, std::string_view oldHeader) {
  std::string field = TrimmedField(record, list_record::kAtBbs);
  const std::string_view old = HeaderAddress(oldHeader);
  if (!field.empty() && old.size() > field.size() &&
      EqualNoCase(old.substr(0, field.size()), field))
    return std::string(old);
  return field;
}

}  // namespace

std::string MailHeaderLine(std::string_view record, std::string_view oldHeader) {
  namespace f = list_record;
  std::string line = TrimmedField(record, f::kTo);
  line += " < " + TrimmedField(record, f::kFrom);
  line += " ~" + TrimmedField(record, f::kTildeField);
  line += " @" + BlankPadded(AddressFor(record, oldHeader), 25);
  line += "$" + TrimmedField(record, f::kBid);
  line += " #" + BlankPadded(TrimmedField(record, f::kAfterHash), 4);
  line += "%" + BlankPadded(TrimmedField(record, f::kAfterPercent), 6);
  line += "=" + BlankPadded(TrimmedField(record, f::kSize), 4);
  line += "|";
  line += FieldBytes(record, f::kMailType);
  line += FieldBytes(record, f::kFlags);
  return OneLine(line);
}

namespace {

// One rewrite of the head of a mail file, from the file as it is now; given up when the
// mailbox writes the file before the rename (its write would be lost).
ReplaceOutcome RewriteHeadOnce(const std::string& fileName, std::string_view record,
                               const RecordView& view, std::string* err, ListVersion* version) {
  const std::optional<FileStamp> before = SettledStampOf(fileName);
  std::string data;
  std::uint64_t length = 0;
  // Named by a row of the list: never read or replaced through a link in its place.
  constexpr FileRole kRole = FileRole::kNamedByContent;
  if (!before || !ReadFileStart(fileName, kHeadBlock, data, length, kRole, err))
    return ReplaceOutcome::kDone;
  std::string_view lines[4];
  std::size_t consumed = 0;
  const bool fits =
      SplitHead(data, lines, consumed) && (data.size() == length || lines[3].back() == '\n');
  if (!fits) {
    if (data.size() == length) return ReplaceOutcome::kDone;  // fewer than four lines
    if (!ReadWholeFile(fileName, data, kRole, err)) return ReplaceOutcome::kFailed;
    if (!SplitHead(data, lines, consumed)) return ReplaceOutcome::kDone;
  }
  const std::string head = NewHead(record, view, lines);
  if (std::string_view(data).substr(0, consumed) == head) return ReplaceOutcome::kDone;
  if (data.size() != length && !ReadWholeFile(fileName, data, kRole, err))
    return ReplaceOutcome::kFailed;
  const std::string mailFile = Trimmed(view.fileNameText);
  const std::unique_ptr<PendingVersion> kept = version ? version->StartMail(mailFile) : nullptr;
  // The last look: what the mailbox wrote to the file since it was read must not be lost.
  // The tool's own version link is none of its writes.
  auto changed = [&] {
    const std::optional<FileStamp> now = StampOf(fileName);
    return (kept ? kept->WithoutOwnLink(now) : now) != before;
  };
  const ReplaceOutcome put = ReplaceUnlessChanged(
      fileName, {head, std::string_view(data).substr(consumed)}, changed, kRole, err, kept.get());
  if (put == ReplaceOutcome::kDone && version) version->MailWritten(mailFile, head, kept.get());
  return put;
}

constexpr int kRewriteAttempts = 3;

}  // namespace

bool RewriteMailHeader(const std::string& boardDirectory, std::string_view record,
                       const RecordView& view, bool* leftAlone, std::string* err,
                       ListVersion* version) {
  if (leftAlone) *leftAlone = false;
  // A name from the list leads only to a mail file of this board, never to its list.
  if (!view.isMail || !IsPlainName(view.fileNameText) ||
      EqualNoCase(view.fileNameText, "LIST.QDV")) {
    return true;
  }
  const std::string fileName = boardDirectory + "\\" + view.fileNameText;
  for (int attempt = 0; attempt < kRewriteAttempts; ++attempt) {
    switch (RewriteHeadOnce(fileName, record, view, err, version)) {
      case ReplaceOutcome::kDone:
        return true;
      case ReplaceOutcome::kFailed:
        return false;
      case ReplaceOutcome::kChanged:
        break;
    }
  }
  // The mailbox keeps writing the mail: it keeps its header, and the sysop is told.
  if (leftAlone) *leftAlone = true;
  return true;
}

namespace {

// The version of a list written from the rows: the replaced list is the one the rows were
// read from, so its lines at the changed rows are what those rows held. They are read in
// one piece, from the first changed line to the last (a mass erase changes thousands).
// None when they cannot be read: the save goes on without a version.
PendingVersion* StartListVersion(ListVersion& version, const std::string& listName,
                                 std::string_view list, const std::vector<std::size_t>& changed) {
  const std::size_t length = list_record::kLength;
  FileBytes old;
  std::string run;
  if (changed.empty() || !old.Open(listName)) return nullptr;
  const std::size_t first = changed.front();
  const std::size_t size = (changed.back() - first + 1) * length;
  if (!old.ReadAt(first * length, size, run) || run.size() != size) return nullptr;
  std::vector<std::string> oldLines;
  for (std::size_t i : changed) oldLines.push_back(run.substr((i - first) * length, length));
  return version.Start(ListOperation::kSave, CollectListChanges(list, changed, oldLines));
}

// The list as the rows stand for it, unchanged since: it is written from the rows, with the
// bytes after its last whole line. `written` gets the list put in place.
ReplaceOutcome WriteFromRows(const std::string& listName, const Database& db, std::string_view rows,
                             const std::vector<std::size_t>& changed,
                             std::optional<std::string>& written, std::string* err,
                             ListVersion* version) {
  std::string list = ListFromRows(rows, changed) + db.listTail;
  const std::optional<FileStamp>& base = db.listBase;
  PendingVersion* pending = version ? StartListVersion(*version, listName, list, changed) : nullptr;
  // The tool's own version link is no write of the mailbox's.
  auto changedSince = [&] {
    return base && (version ? version->StampForLastLook() : StampOf(listName)) != base;
  };
  const ReplaceOutcome put =
      ReplaceUnlessChanged(listName, {list}, changedSince, FileRole::kMailbox, err, pending);
  if (put == ReplaceOutcome::kDone) written = std::move(list);
  return put;
}

// The headers of the mails of the rows `rewrite` (from 0 among `rows`, the first of them
// record `first`). Gives the record numbers whose mail file could not be written.
std::vector<std::int64_t> RewriteHeaders(const BrowserState& state, std::int64_t first,
                                         std::string_view rows,
                                         const std::vector<std::size_t>& rewrite,
                                         MailListSaveNote& note, ListVersion* version) {
  std::vector<std::int64_t> failed;
  RecordView view;
  const std::size_t length = list_record::kLength;
  for (std::size_t i : rewrite) {
    const std::string_view record = rows.substr(i * length, length);
    const std::int64_t n = first + static_cast<std::int64_t>(i);
    DecodeRecord(state.db.kind, record, n, state.listContext(), {}, view);
    bool leftAlone = false;
    if (!RewriteMailHeader(state.board().scanRoot(), record, view, &leftAlone, &note.fileNotice,
                           version))
      failed.push_back(n);
    if (leftAlone) note.headersLeft.push_back(Trimmed(view.fileNameText));
  }
  return failed;
}

}  // namespace

bool SaveMailList(BrowserState& state, MailListSaveNote* note, const ListConflictQuestion& ask,
                  const ListVersionPlace* keepIn) {
  const BoardLevel& level = state.board();
  // A group or an empty user directory has no list; saving must not make one up.
  if (!level.listSeen()) return true;
  Database& db = state.db;
  const std::int64_t first = level.lineCount() + 1;
  const std::int64_t count = std::max<std::int64_t>(0, db.recordCount - level.lineCount());
  MailListSaveNote ownNote;
  MailListSaveNote& saved = note ? *note : ownNote;
  saved = {};
  // All mail rows in one read; a list is never written from rows that could not be read.
  std::string rows;
  if (!db.file.ReadRun(first, count, rows)) return false;
  const ChangedMailRows changed = FindChangedMailRows(db.writes, first, rows);
  const std::string listName = level.scanRoot() + "\\LIST.QDV";
  saved.refusal = ListRefusal(listName);
  if (!saved.refusal.empty()) return false;
  ListVersion kept;
  ListVersion* version = keepIn ? &kept : nullptr;
  if (version)
    kept.Prepare(keepIn->storeDirectory, keepIn->storeName, listName, !changed.indexes.empty());
  const bool unchangedList = !db.listBase || StampOf(listName) == db.listBase;
  // The mailbox wrote and the sysop changed nothing: the list stays as the mailbox has it.
  if (!unchangedList && changed.indexes.empty()) return true;
  std::vector<std::size_t> rewrite = changed.indexes;
  std::optional<std::string> written;
  // A version is kept only of a list that changes: one written as it was keeps none.
  ListVersion* listVersion = changed.indexes.empty() ? nullptr : version;
  if (unchangedList && WriteFromRows(listName, db, rows, changed.indexes, written,
                                     &saved.fileNotice, listVersion) == ReplaceOutcome::kFailed)
    return false;
  const bool merged = !written;
  if (merged && !MergeIntoList(listName, changed, ask, rewrite, saved, written, listVersion))
    return false;
  const std::vector<std::int64_t> headersFailed =
      RewriteHeaders(state, first, rows, rewrite, saved, listVersion);
  saved.versionNotice = kept.Finish();
  MoveListBase(state, listName, written, merged, headersFailed, &saved.fileNotice);
  return headersFailed.empty();
}

}  // namespace dk
