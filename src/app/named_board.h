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

// Why a board was not taken, for the command to finish with what it did not do.
inline constexpr std::string_view kBoardNotFound = "Board nicht gefunden";
inline constexpr std::string_view kOutsideBoardTrees = "liegt nicht unter USERPATH oder INFOPATH";

// A board named on the command line (see FindNamedBoard) that purge, list or erase may work
// on: however it is named, it must lie below USERPATH or INFOPATH as the file system resolves
// them (a tree's root is no board), so that a path or a link never leads a command into
// another mailbox's directory. Its kind is that of the tree it lies in. None, with `why` set
// to kBoardNotFound or kOutsideBoardTrees, otherwise.
std::optional<NamedBoard> FindBoardInTrees(const MailboxInit& init, const std::string& name,
                                           std::string_view* why);

// The name the undo store files the board's list under: its place in its tree
// ("U+QA1ABC+LIST.QDV"); none when it lies in neither tree.
std::optional<std::string> StoreNameOfBoard(const NamedBoard& board, const MailboxInit& init);

}  // namespace dk
