#include "app/erase_command.h"

#include <map>
#include <optional>

#include "app/board_erase.h"
#include "app/command_help.h"
#include "app/mailbox_init.h"
#include "app/mailbox_owner.h"
#include "app/named_board.h"
#include "boards/file_bytes.h"
#include "boards/record_versions.h"
#include "db/database.h"
#include "db/record_edit.h"
#include "db/record_merge.h"
#include "db/undo_manifest.h"
#include "platform/cp437.h"
#include "platform/dos_file.h"
#include "platform/file_stamp.h"
#include "platform/lock_file.h"
#include "ui/footer_notice.h"

namespace dk {

namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 2;
constexpr int kRefused = 2;
// Last looks that found the mailbox's writes before erase gives up.
constexpr int kAttempts = 3;
constexpr std::int64_t kRunRecords = 4096;

// The erased records, held by number: all the merge reads of the sysop's side. It stands
// for a copy of the mailbox's file with them erased, and never is a file of its own.
class ErasedRecords : public ByteSource {
 public:
  ErasedRecords(int recordLength, std::uint64_t length)
      : recordLength_(recordLength), length_(length) {}
  void Put(std::int64_t n, std::string record) { records_[n] = std::move(record); }
  std::uint64_t Length() const override { return length_; }
  bool ReadAt(std::uint64_t offset, std::size_t size, std::string& bytes) const override {
    const auto length = static_cast<std::uint64_t>(recordLength_);
    const auto found = records_.find(static_cast<std::int64_t>(offset / length) + 1);
    if (offset % length != 0 || size != length || found == records_.end()) return false;
    bytes = found->second;
    return true;
  }

 private:
  int recordLength_;
  std::uint64_t length_;
  std::map<std::int64_t, std::string> records_;
};

std::string Counted(std::size_t n) {
  return std::to_string(n) + (n == 1 ? " Satz" : std::string(" Sätze"_cp));
}

// A record as erase chose it: what it held then, and its key as the sysop knows it.
struct Chosen {
  WrittenRecord was;
  std::string key;
};

std::string KeyText(DatabaseKind kind, std::string_view record) {
  std::string key(RecordKey(kind, record));
  key.erase(std::min(key.find('\0'), key.size()));
  key.erase(key.find_last_not_of(' ') + 1);
  for (char& c : key)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return key;
}

// The records from record 2 on that the selection takes and the erase changes.
std::map<std::int64_t, Chosen> Choose(DatabaseKind kind, const RecordSelection& selection,
                                      const ByteSource& file) {
  const int length = RecordLength(kind);
  const auto count = static_cast<std::int64_t>(file.Length() / static_cast<std::uint64_t>(length));
  std::map<std::int64_t, Chosen> chosen;
  RecordFields fields(kind);
  std::string run;
  for (std::int64_t first = 2; first <= count; first += kRunRecords) {
    const std::int64_t n = std::min(kRunRecords, count - first + 1);
    if (!file.ReadAt(static_cast<std::uint64_t>(first - 1) * length,
                     static_cast<std::size_t>(n * length), run))
      break;
    for (std::int64_t i = 0; i < n && (i + 1) * length <= static_cast<std::int64_t>(run.size());
         ++i) {
      const std::string_view record = std::string_view(run).substr(i * length, length);
      fields.Read(record, first + i);
      if (!selection.Takes(fields)) continue;
      std::string erased(record);
      EraseRecord(kind, first + i, 0, erased);
      if (erased == record) continue;  // erased already
      chosen[first + i] = {WrittenRecordOf(record, RecordKey(kind, record)), KeyText(kind, record)};
    }
  }
  return chosen;
}

// Whether record n as the mailbox's file holds it now is still the one erase chose:
// unchanged, or changed but with its key and still taken. `record` gets its bytes.
bool StillChosen(DatabaseKind kind, const RecordSelection& selection, const ByteSource& now,
                 std::int64_t n, const Chosen& chosen, std::string& record) {
  const int length = RecordLength(kind);
  if (!now.ReadAt(static_cast<std::uint64_t>(n - 1) * length, length, record) ||
      record.size() != static_cast<std::size_t>(length))
    return false;
  if (HashBytes(record) == chosen.was.oldHash) return true;
  if (HashBytes(RecordKey(kind, record)) != chosen.was.oldKeyHash) return false;
  RecordFields fields(kind);
  fields.Read(record, n);
  return selection.Takes(fields);
}

enum class Written { kDone, kMailboxWrote, kFailed };

// One write of the file as it is now, with the chosen records erased. Records that are no
// longer what erase chose leave `chosen` and are named.
Written WriteOnce(const std::string& file, DatabaseKind kind, const RecordSelection& selection,
                  std::map<std::int64_t, Chosen>& chosen, std::size_t& erasedCount, TextOutput& err,
                  std::string* why) {
  // What a run killed between its version and its rename left goes first, before the
  // identity guard counts the file's names.
  RecordVersion version;
  version.Prepare(file);
  const std::optional<FileStamp> before = SettledStampOf(file);
  FileBytes now;
  if (!before || !now.Open(file, why)) return Written::kFailed;
  RecordWrites writes;
  ErasedRecords erased(RecordLength(kind), now.Length());
  std::string record;
  for (auto it = chosen.begin(); it != chosen.end();) {
    if (!StillChosen(kind, selection, now, it->first, it->second, record)) {
      err.WriteLine(SystemFileName(kind) + ": Nr. " + std::to_string(it->first) + " " +
                    it->second.key + std::string(" von der Mailbox geändert, nicht gelöscht"_cp));
      it = chosen.erase(it);
      continue;
    }
    // Erased from what the mailbox holds now, so nothing it wrote into the record is lost
    // beyond what the erase clears.
    writes.Note(it->first, record, RecordKey(kind, record));
    EraseRecord(kind, it->first, 0, record);
    erased.Put(it->first, record);
    ++it;
  }
  const RecordMergeInput input{kind, RecordLength(kind), now.Length(), &writes, &erased, &now};
  const RecordMergePlan plan = PlanRecordMerge(input);
  if (plan.outcome != MergeOutcome::kMerge) return Written::kFailed;
  ReplacingWriter writer;
  WriterSink sink(writer);
  std::vector<RecordChange> changes;
  if (!writer.Open(file, FileRole::kMailbox, {}, why) ||
      !WriteMergedRecords(input, plan, {}, sink) ||
      !CollectRecordChanges(kind, RecordLength(kind), plan.sysopRecords, now, erased, changes))
    return Written::kFailed;
  // The file as it was is kept for `depotkeeper undo`; the tool's own link to it is no write
  // of the mailbox's in the last look.
  writer.KeepVersion(
      version.Start(RecordOperation::kErase, RecordLength(kind), std::move(changes)));
  bool changed = false;
  const bool replaced = writer.Commit([&] {
    changed = version.StampForLastLook() != before;
    return !changed;
  });
  const std::string versionNotice = version.Finish();
  if (!versionNotice.empty()) err.WriteLine(SystemFileName(kind) + ": " + versionNotice);
  if (replaced) {
    erasedCount = plan.sysopRecords.size();
    return Written::kDone;
  }
  return changed ? Written::kMailboxWrote : Written::kFailed;
}

}  // namespace

int EraseRecords(const ToolConfig& config, DatabaseKind kind, const RecordSelection& selection,
                 bool dryRun, TextOutput& out, TextOutput& err) {
  const std::string name = SystemFileName(kind);
  const std::string file = config.mailboxPath + name;
  FileLock lock;
  if (!dryRun) {
    std::string refused;
    if (!lock.Take(file, &refused)) {
      err.WriteLine(file + ": " + refused);
      return kRefused;
    }
    // The screen's copy of the file may hold changes a save did not take: they come first.
    const std::string copy = WorkingCopyName(config, kind);
    if (NameTaken(copy)) {
      err.WriteLine(copy + std::string(" ist da (Änderungen des Bildschirms), nichts gelöscht"_cp));
      return kRefused;
    }
  }
  FileBytes first;
  std::string why;
  if (!first.Open(file, &why)) {
    err.WriteLine(WithReason(file + " nicht lesbar", why));
    return kFailed;
  }
  std::map<std::int64_t, Chosen> chosen = Choose(kind, selection, first);
  if (dryRun || chosen.empty()) {
    out.WriteLine(name + ": " + Counted(chosen.size()) +
                  (dryRun ? std::string(" würden gelöscht"_cp) : std::string(" gelöscht"_cp)));
    return 0;
  }
  const std::size_t wanted = chosen.size();
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::size_t erased = 0;
    switch (WriteOnce(file, kind, selection, chosen, erased, err, &why)) {
      case Written::kDone:
        out.WriteLine(name + ": " + Counted(erased) + std::string(" gelöscht"_cp));
        return chosen.size() == wanted ? 0 : kFailed;
      case Written::kFailed:
        err.WriteLine(
            WithReason(file + std::string(" nicht geschrieben, nichts gelöscht"_cp), why));
        return kFailed;
      case Written::kMailboxWrote:
        break;
    }
  }
  err.WriteLine(file + std::string(" ändert sich laufend, nichts gelöscht"_cp));
  return kFailed;
}

int RunEraseCommand(const CommandLine& line, Clock& clock, TextOutput& out, TextOutput& err) {
  const std::string& word = line.operands[0];
  const std::optional<DatabaseKind> kind = NamedRecordFile(word);
  std::string why;
  // A board's kind is known once it is found; both kinds of mail have the same fields.
  const std::optional<RecordSelection> selection = ParseSelection(
      kind.value_or(DatabaseKind::kUserMail), line.conditions, DayOf(clock.Now()), &why);
  if (!selection) {
    err.Write(UsageText(why));
    return kUsage;
  }
  // The settings and every relative name are taken from the directory, as for check.
  if (line.operands.size() > 1 && !ChangeDirectory(line.operands[1])) {
    err.WriteLine("depotkeeper erase: Verzeichnis " + line.operands[1] + " nicht gefunden");
    return kFailed;
  }
  if (!FileExists(kToolConfigFile)) {
    err.WriteLine("depotkeeper erase: " + std::string(kToolConfigFile) + " nicht gefunden");
    return kFailed;
  }
  ToolConfig config;
  HeldFile configFile;
  const OwnerStart start = StartOnMailbox(config, configFile);
  if (!start.refusal.empty()) {
    err.WriteLine("depotkeeper erase: " + start.refusal);
    return kRefused;
  }
  if (kind) return EraseRecords(config, *kind, *selection, line.dryRun, out, err);
  MailboxInit init;
  if (!ReadMailboxInit(config, init)) {
    err.WriteLine("depotkeeper erase: Systemdateien der Mailbox nicht gefunden");
    return kFailed;
  }
  std::string_view refusal;
  const std::optional<NamedBoard> board = FindBoardInTrees(init, word, &refusal);
  if (!board) {
    // Another mailbox's directory, or a tree's root, is refused as such.
    const bool outside = refusal == kOutsideBoardTrees;
    err.WriteLine("depotkeeper erase: " + word + ": " + std::string(refusal) +
                  (outside ? std::string(", nichts gelöscht"_cp) : std::string()));
    return outside ? kRefused : kFailed;
  }
  const std::string storeName = StoreNameOfBoard(*board, init).value_or("");
  return EraseMails(config, *board, storeName, *selection, line.dryRun, out, err);
}

}  // namespace dk
