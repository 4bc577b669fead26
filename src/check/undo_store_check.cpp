/*
 * Opens the undo store beside the record files and passes each problem it lists to the report; a
 * store that fails to open is a finding only if something stands at its name.
 */
#include "check/undo_store_check.h"

#include "boards/record_versions.h"
#include "db/record_layout.h"
#include "platform/dos_file.h"
#include "platform/undo_store.h"

namespace dk {

void CheckUndoStore(const ToolConfig& config, CheckReport& report) {
  // The users file's name serves only to find the directory.
  const std::string directory =
      DirectoryPart(config.mailboxPath + SystemFileName(DatabaseKind::kUsers));
  UndoStore store;
  std::string why;
  if (!store.Open(directory, false, &why)) {
    // No store: nothing was kept yet.
    if (NameTaken(store.dosName()) || IsSymbolicLink(store.dosName()))
      report.Add(store.dosName(), why.substr(why.find(": ") + 2));
    return;
  }
  for (const UndoStoreProblem& problem : store.Problems())
    report.Add(problem.name, problem.problem);
}

}  // namespace dk
