// What the command line names: a record file of the mailbox (list, erase) or a board, as
// purge and list take it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/app_state.h"
#include "db/record_layout.h"

namespace dk {

// The record file "users", "boxes" or "bids" names; none for any other word.
std::optional<DatabaseKind> NamedRecordFile(std::string_view word);

struct NamedBoard {
  std::string directory;
  DatabaseKind kind;  // user mail or info mail
};

// A path (DOS name or host path) as it stands, else a board directory below USERPATH,
// below INFOPATH, or in a group below INFOPATH.
std::optional<NamedBoard> FindNamedBoard(const MailboxInit& init, const std::string& name);

}  // namespace dk
