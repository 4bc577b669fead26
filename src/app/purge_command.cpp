#include "app/purge_command.h"

#include <algorithm>
#include <optional>

#include "app/mailbox_init.h"
#include "app/mailbox_owner.h"
#include "app/named_board.h"
#include "app/tool_config.h"
#include "boards/board_tree_walk.h"
#include "mailops/purge_list.h"
#include "mailops/purge_plan.h"
#include "platform/dos_file.h"
#include "platform/lock_file.h"
#include "ui/footer_notice.h"

namespace dk {

namespace {

constexpr int kFailed = 1;
constexpr int kRefused = 2;
constexpr int kCannotStart = 2;
constexpr int kUserTreeDepth = 1;
constexpr int kInfoTreeDepth = 2;

using Board = NamedBoard;

std::string Counted(std::uint64_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// Purges one board and tells how it went: 0, kFailed when its list could not be written,
// kRefused when another DepotKeeper works on it. A level without a list (an info group, a
// user without mail) is told only when named.
int PurgeOne(const Board& board, bool named, TextOutput& out, TextOutput& err) {
  FileLock lock;
  std::string refused;
  if (!lock.Take(board.directory + "\\LIST.QDV", &refused)) {
    err.WriteLine(board.directory + ": " + refused);
    return kRefused;
  }
  const ListPurge purge = PurgeList(board.directory, board.kind);
  if (!purge.hasList) {
    if (named) out.WriteLine(board.directory + ": keine LIST.QDV");
    return 0;
  }
  if (!purge.written) {
    // With the reason when the list was refused (its owner, its links...).
    err.WriteLine(board.directory + ": " + WithReason(kListNotWritten, purge.fileNotice));
    return kFailed;
  }
  std::string line = board.directory + ": " + Counted(purge.removed, "Mail", "Mails") +
                     " entfernt, " + Counted(purge.bytesFreed, "Byte", "Bytes") + " frei";
  if (!purge.stillListed.empty()) line += "; " + StillListedNotice(purge.stillListed);
  out.WriteLine(line);
  return 0;
}

std::vector<Board> AllBoards(const MailboxInit& init) {
  std::vector<Board> boards;
  ForEachBoardDirectory(init.userPath, kUserTreeDepth,
                        [&](const std::string& directory, const DirectoryFiles*) {
                          boards.push_back({directory, DatabaseKind::kUserMail});
                        });
  ForEachBoardDirectory(init.infoPath, kInfoTreeDepth,
                        [&](const std::string& directory, const DirectoryFiles*) {
                          boards.push_back({directory, DatabaseKind::kInfoMail});
                        });
  return boards;
}

}  // namespace

int RunPurgeCommand(const CommandLine& line, TextOutput& out, TextOutput& err) {
  if (line.allBoards && !line.operands.empty() && !ChangeDirectory(line.operands[0])) {
    err.WriteLine("depotkeeper purge: Verzeichnis " + line.operands[0] + " nicht gefunden");
    return kFailed;
  }
  if (!FileExists(kToolConfigFile)) {
    err.WriteLine("depotkeeper purge: " + std::string(kToolConfigFile) + " nicht gefunden");
    return kFailed;
  }
  ToolConfig config;
  HeldFile configFile;
  const OwnerStart start = StartOnMailbox(config, configFile);
  if (!start.refusal.empty()) {
    err.WriteLine("depotkeeper purge: " + start.refusal);
    return kCannotStart;
  }
  MailboxInit init;
  if (!ReadMailboxInit(config, init)) {
    err.WriteLine("depotkeeper purge: Systemdateien der Mailbox nicht gefunden");
    return kFailed;
  }

  // The worst of the boards' outcomes: a board another DepotKeeper holds counts most.
  int status = 0;
  if (line.allBoards) {
    for (const Board& board : AllBoards(init))
      status = std::max(status, PurgeOne(board, false, out, err));
    return status;
  }
  for (const std::string& name : line.operands) {
    const std::optional<Board> board = FindNamedBoard(init, name);
    if (!board) {
      err.WriteLine(name + ": Board nicht gefunden");
      status = std::max(status, kFailed);
    } else {
      status = std::max(status, PurgeOne(*board, true, out, err));
    }
  }
  return status;
}

}  // namespace dk
