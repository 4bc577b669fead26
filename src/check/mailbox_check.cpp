/*
 * Runs the single checks one after another, all adding to one report. The init file comes first
 * because its result decides how far the rest goes. Record files, working files and undo store are
 * checked either way, board trees and trigger files only when it names the trees.
 */
#include "check/mailbox_check.h"

#include "check/board_tree_check.h"
#include "check/init_file_check.h"
#include "check/record_files_check.h"
#include "check/replace_rights_check.h"
#include "check/trigger_files_check.h"
#include "check/undo_store_check.h"
#include "check/working_files_check.h"

namespace dk {

namespace {

constexpr int kUserTreeDepth = 1;
constexpr int kInfoTreeDepth = 2;

}  // namespace

std::string MailboxDirectory(const ToolConfig& config) {
  const std::size_t cut = config.mailboxPath.find_last_of("\\/");
  if (cut == std::string::npos) return ".";
  // The separator stays: "box\dp" is cut to "box\".
  return config.mailboxPath.substr(0, cut + 1);
}

void CheckMailbox(const ToolConfig& config, const MailboxInit& init, CheckReport& report) {
  const bool treesNamed = CheckInitFile(config, init, report);
  CheckRecordFiles(config.mailboxPath, report);
  CheckWorkingFiles(config, report);
  CheckUndoStore(config, report);
  // Runs either way; the flag only adds the board trees.
  CheckReplaceRights(config, init, treesNamed, report);
  // Without the init file's trees the boards are not known.
  if (!treesNamed) return;
  CheckBoardTree(init.userPath, kUserTreeDepth, report);
  CheckBoardTree(init.infoPath, kInfoTreeDepth, report);
  CheckTriggerFiles(config, init, report);
}

}  // namespace dk
