#include "app/file_commands.h"

#include <optional>

#include "app/command_help.h"
#include "app/mailbox_owner.h"
#include "platform/dos_file.h"
#include "platform/no_screen_console.h"
#include "platform/replace_rights.h"
#include "tools/append_files.h"
#include "tools/sort_file.h"
#include "ui/footer_notice.h"

namespace dk {

namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 2;
constexpr int kCannotStart = 2;

}  // namespace

int RunSortCommand(const std::vector<std::string>& operands, TextOutput& err) {
  const std::string& name = operands[0];
  const std::optional<std::uint64_t> size = RecordSizeOf(operands[1]);
  if (name.empty() || !size) {
    err.Write(UsageText("keine Satzgröße: " + operands[1]));
    return kUsage;
  }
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
  // The sort's progress and its look at the keyboard go to a console nobody sees.
  NoScreenConsole console;
  std::string failure;
  SortRecords(console, failure, name, *size);
  if (failure.empty()) return 0;
  err.WriteLine(name + ": " + failure);
  return kFailed;
}

int RunAppendCommand(const std::vector<std::string>& operands, TextOutput& out, TextOutput& err) {
  const std::string& target = operands[0];
  const std::string& source = operands[1];
  TakeFileNotice();
  // Started as root, the source is opened with root's rights, and the target with those of
  // its directory's owner: the sysop may append a file only root can read.
  std::string refusal;
  const auto takeTargetOwner = [&] {
    refusal = TakeOwnerOfDirectoryOf(target).refusal;
    return refusal.empty();
  };
  const std::string failure = AppendFiles(
      target, source, [&] { out.WriteLine(AppendingText(source, target)); }, takeTargetOwner);
  if (!refusal.empty()) {
    err.WriteLine("depotkeeper append: " + refusal);
    return kCannotStart;
  }
  if (!failure.empty()) {
    err.WriteLine(WithFileNotice(failure));
    return kFailed;
  }
  out.WriteLine(kAppendDone);
  return 0;
}

}  // namespace dk
