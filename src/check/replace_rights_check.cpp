#include "check/replace_rights_check.h"

#include <string>

#include "check/mailbox_check.h"
#include "db/record_layout.h"
#include "platform/replace_rights.h"

namespace dk {

void CheckReplaceRights(const ToolConfig& config, const MailboxInit& init, bool boardTrees,
                        CheckReport& report) {
  ReplaceRightsScope scope;
  scope.ownerDirectory = MailboxDirectory(config);
  // The mailbox directory holds the mailbox's programs too: only the files the tool or its
  // editor replace count there.
  scope.files = {MailboxDirectory(config)};
  for (DatabaseKind kind : {DatabaseKind::kUsers, DatabaseKind::kBoxes, DatabaseKind::kBids})
    scope.files.push_back(config.mailboxPath + SystemFileName(kind));
  scope.files.push_back(config.mailboxPath + "init.qdv");
  scope.files.push_back(config.mailboxPath + "TRACE\\SYSLOG.QDV");
  scope.trees = {config.mailboxPath + "temp", config.mailboxPath + "FWD"};
  if (boardTrees) {
    scope.trees.push_back(init.userPath);
    scope.trees.push_back(init.infoPath);
  }
  ForEachNotReplaceable(
      scope, [&report](const std::string& name, const std::string& why) { report.Add(name, why); });
}

}  // namespace dk
