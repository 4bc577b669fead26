#include "app/file_commands.h"

#include <optional>

#include "app/command_help.h"
#include "platform/dos_file.h"
#include "platform/no_screen_console.h"
#include "tools/append_files.h"
#include "tools/sort_file.h"
#include "ui/footer_notice.h"

namespace dk {

namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 2;

}  // namespace

int RunSortCommand(const std::vector<std::string>& operands, TextOutput& err) {
  const std::string& name = operands[0];
  const std::optional<std::uint64_t> size = RecordSizeOf(operands[1]);
  if (name.empty() || !size) {
    err.Write(UsageText("keine Satzgröße: " + operands[1]));
    return kUsage;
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
  const std::string failure =
      AppendFiles(target, source, [&] { out.WriteLine(AppendingText(source, target)); });
  if (!failure.empty()) {
    err.WriteLine(WithFileNotice(failure));
    return kFailed;
  }
  out.WriteLine(kAppendDone);
  return 0;
}

}  // namespace dk
