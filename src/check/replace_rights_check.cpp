#include "check/replace_rights_check.h"

#include <set>
#include <string>
#include <vector>

#include "check/mailbox_check.h"
#include "db/record_layout.h"
#include "platform/replace_rights.h"

namespace dk {

void CheckReplaceRights(const ToolConfig& config, const MailboxInit& init, CheckReport& report) {
  // The mailbox directory holds the mailbox's programs too: only the files the tool or its
  // editor replace count there.
  std::vector<std::string> single = {MailboxDirectory(config)};
  for (DatabaseKind kind : {kUsers, kBoxes, kBids})
    single.push_back(config.mailboxPath + SystemFileName(kind));
  single.push_back(config.mailboxPath + "init.qdv");
  single.push_back(config.mailboxPath + "TRACE\\SYSLOG.QDV");
  std::vector<std::string> trees = {config.mailboxPath + "temp", config.mailboxPath + "FWD"};
  if (!init.systemFilesMissing) {
    trees.push_back(init.userPath);
    trees.push_back(init.infoPath);
  }
  // The mailbox directory may be a board tree's root too (an empty USERPATH).
  std::set<std::string> named;
  const auto add = [&](const std::string& name, const std::string& why) {
    if (named.insert(name).second) report.Add(name, why);
  };
  for (const std::string& name : single) {
    const std::string why = WhyNotReplaceable(name);
    if (!why.empty()) add(name, why);
  }
  ForEachNotReplaceable(trees, add);
}

}  // namespace dk
