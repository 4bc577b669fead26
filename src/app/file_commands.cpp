#include "app/file_commands.h"

#include <optional>

#include "app/command_help.h"
#include "app/mailbox_owner.h"
#include "app/tool_config.h"
#include "db/record_layout.h"
#include "platform/cp437.h"
#include "platform/dos_file.h"
#include "platform/file_stamp.h"
#include "platform/lock_file.h"
#include "platform/no_screen_console.h"
#include "platform/replace_rights.h"
#include "platform/working_files.h"
#include "tools/append_files.h"
#include "tools/sort_file.h"
#include "tools/sort_temp.h"
#include "ui/footer_notice.h"

namespace dk {

namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 2;
constexpr int kCannotStart = 2;

// A second DepotKeeper that works on the file is waited for by nobody: the command gives
// way.
bool TakeLock(const std::string& file, FileLock& lock, TextOutput& err) {
  std::string refused;
  if (lock.Take(file, &refused)) return true;
  err.WriteLine(file + ": " + refused);
  return false;
}

// A size that does not fit the file is refused with the dialog's warning, unless forced; a
// text sort of a record file of the mailbox always.
bool SizeTaken(const std::string& name, std::uint64_t size, bool force, TextOutput& err) {
  const SizeVerdict verdict = CheckSortSize(name, size);
  if (verdict.fit == SizeFit::kFits || (verdict.fit == SizeFit::kRisky && force)) return true;
  err.WriteLine(name + ": " + std::string(SortWarning()));
  err.WriteLine(name + ": " + verdict.reason +
                (verdict.fit == SizeFit::kRisky ? ", nicht sortiert (--force sortiert trotzdem)."
                                                : ", nicht sortiert."));
  return false;
}

// DPKR.CFG of the current directory, read as the screen reads it.
UndoPlace UndoPlaceHere() {
  ToolConfig config;
  ReadToolConfig(config);
  return UndoPlaceOf(config);
}

}  // namespace

UndoPlace UndoPlaceOf(const ToolConfig& config) {
  if (!FileExists(kToolConfigFile)) return std::nullopt;
  return DirectoryPart(config.mailboxPath + SystemFileName(DatabaseKind::kUsers));
}

int RunSortCommand(const std::vector<std::string>& operands, bool force, TextOutput& err) {
  const std::string& name = operands[0];
  const std::optional<std::uint64_t> size = WholeRecordSize(operands[1]);
  if (name.empty() || !size) {
    err.Write(UsageText(std::string("keine Satzgröße in ganzen Bytes: "_cp) + operands[1]));
    return kUsage;
  }
  const UndoPlace place = UndoPlaceHere();
  // Started as root, the sort works with the rights of the file's owner, as the mailbox does.
  const OwnerStart start = TakeOwnerOfDirectoryOf(name);
  if (!start.refusal.empty()) {
    err.WriteLine("depotkeeper sort: " + start.refusal);
    return kCannotStart;
  }
  // The sort builds its result as sort.tmp in the current directory.
  std::string unwritable;
  if (!start.identity.empty())
    ForEachNotReplaceable({DirectoryOfFile(name), {"."}, {}},
                          [&](const std::string&, const std::string& why) { unwritable = why; });
  if (!unwritable.empty()) {
    err.WriteLine("depotkeeper sort: sort.tmp: " + unwritable);
    return kCannotStart;
  }
  // The file is judged as it is while this one holds it.
  FileLock lock;
  if (!TakeLock(name, lock, err)) return kUsage;
  if (!SizeTaken(name, *size, force, err)) return kUsage;
  // sort.tmp is the sort's until it takes the file's place, to be deleted should a signal
  // end the sort; unless it is the very file sorted.
  const std::optional<FileStamp> sorted = StampOf(name);
  const std::optional<FileStamp> temp = StampOf(kSortTempName);
  const bool sortsItsTemp =
      sorted && temp && sorted->device == temp->device && sorted->inode == temp->inode;
  if (!sortsItsTemp) RegisterWorkingFile(kSortTempName);
  // The sort's progress and its look at the keyboard go to a console nobody sees.
  NoScreenConsole console;
  std::string failure;
  std::string versionNotice;
  SortRecords(console, failure, name, *size, place, &versionNotice);
  // What a failed sort leaves in sort.tmp is kept, as the screen keeps it.
  if (!sortsItsTemp) UnregisterWorkingFile(kSortTempName);
  if (failure.empty()) {
    // A version never stops the sort; the sysop learns that this one cannot be taken back.
    if (!versionNotice.empty()) err.WriteLine(name + ": " + versionNotice);
    return 0;
  }
  err.WriteLine(name + ": " + failure);
  return kFailed;
}

int RunAppendCommand(const std::vector<std::string>& operands, TextOutput& out, TextOutput& err) {
  const std::string& target = operands[0];
  const std::string& source = operands[1];
  const UndoPlace place = UndoPlaceHere();
  FileLock lock;
  if (!TakeLock(target, lock, err)) return kUsage;
  // Started as root, the source is opened with root's rights, and the target with those of
  // its directory's owner: the sysop may append a file only root can read.
  std::string refusal;
  const auto takeTargetOwner = [&] {
    refusal = TakeOwnerOfDirectoryOf(target).refusal;
    return refusal.empty();
  };
  std::string fileNotice;
  std::string noteNotice;
  const std::string failure = AppendFiles(
      target, source, [&] { out.WriteLine(AppendingText(source, target)); }, takeTargetOwner,
      &fileNotice, place, &noteNotice);
  if (!refusal.empty()) {
    err.WriteLine("depotkeeper append: " + refusal);
    return kCannotStart;
  }
  if (!failure.empty()) {
    err.WriteLine(WithReason(failure, fileNotice));
    return kFailed;
  }
  out.WriteLine(kAppendDone);
  if (!noteNotice.empty()) err.WriteLine(target + ": " + noteNotice);
  return 0;
}

}  // namespace dk
