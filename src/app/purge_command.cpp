#include "app/purge_command.h"

#include <algorithm>
#include <optional>

#include "app/mailbox_init.h"
#include "app/mailbox_owner.h"
#include "app/named_board.h"
#include "app/tool_config.h"
#include "boards/board_tree_walk.h"
#include "db/file_version.h"
#include "db/mail_list_merge.h"
#include "mailops/purge_list.h"
#include "mailops/purge_plan.h"
#include "platform/cp437.h"
#include "platform/dos_file.h"
#include "platform/lock_file.h"
#include "platform/resolved_path.h"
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

// What the command line asked for besides the boards.
struct PurgeWay {
  bool named = false;          // the boards were named: a level without a list is told
  bool quiet = false;          // only boards with removals are told
  bool dryRun = false;         // nothing written or deleted, nor a lock taken
  bool noUndo = false;         // the mail files deleted for real, no version kept
  std::string storeDirectory;  // the mailbox directory, whose undo store keeps the purges
  const MailboxInit* init = nullptr;
};

// A list that is there but could not be read: something other than a file, or a file the
// tool's user may not read. Nothing of the board is touched then.
std::string UnreadListReason(const Board& board) {
  const std::string list = board.directory + "\\LIST.QDV";
  if (!NameTaken(list)) return "";
  // The length is that of a regular file, a link followed.
  if (!FileLength(list)) return std::string(kListIsNoFile);
  return std::string("LIST.QDV nicht lesbar, nichts gelöscht"_cp);
}

std::string RemovedLine(const Board& board, const ListPurge& purge, bool dryRun) {
  const std::string mails = Counted(purge.removed, "Mail", "Mails");
  const std::string bytes = Counted(purge.bytesFreed, "Byte", "Bytes") + " frei";
  std::string line =
      board.directory + ": " +
      (dryRun ? std::string("würde "_cp) + mails + " entfernen, " : mails + " entfernt, ") + bytes;
  if (!purge.stillListed.empty()) line += "; " + StillListedNotice(purge.stillListed);
  return line;
}

// Purges one board and tells how it went: 0, kFailed when its list could not be read or
// written, kRefused when another DepotKeeper works on it. A level without a list (an info
// group, a user without mail) is told only when named.
int PurgeOne(const Board& board, const PurgeWay& way, TextOutput& out, TextOutput& err) {
  // A dry run changes nothing, not even the board's directory by a lock file.
  FileLock lock;
  std::string refused;
  if (!way.dryRun && !lock.Take(board.directory + "\\LIST.QDV", &refused)) {
    err.WriteLine(board.directory + ": " + refused);
    return kRefused;
  }
  PurgeKeeping keeping;
  std::optional<std::string> storeName;
  if (!way.dryRun && !way.noUndo) storeName = StoreNameOfBoard(board, *way.init);
  if (storeName) {
    keeping.storeDirectory = way.storeDirectory;
    keeping.storeName = *storeName;
  }
  const ListPurge purge =
      PurgeList(board.directory, board.kind, way.dryRun, storeName ? &keeping : nullptr);
  if (!purge.hasList) {
    if (const std::string reason = UnreadListReason(board); !reason.empty()) {
      err.WriteLine(board.directory + ": " + reason);
      return kFailed;
    }
    if (way.named && !way.quiet) out.WriteLine(board.directory + ": keine LIST.QDV");
    return 0;
  }
  if (!way.dryRun && !purge.written) {
    // With the reason when the list was refused (its owner, its links...).
    err.WriteLine(board.directory + ": " + WithReason(kListNotWritten, purge.fileNotice));
    return kFailed;
  }
  if (purge.removed > 0 || !way.quiet) out.WriteLine(RemovedLine(board, purge, way.dryRun));
  // How the store took it: no version, a copy, files left in the board.
  if (!keeping.notice.empty()) {
    std::string told = keeping.notice;
    for (std::size_t at = told.find('\n'); at != std::string::npos; at = told.find('\n', at))
      told.replace(at, 1, "; ");
    err.WriteLine(board.directory + ": " + told);
  }
  return 0;
}

// A board named on the command line, refused outside the board trees (see FindBoardInTrees).
std::optional<Board> FindBoard(const MailboxInit& init, const std::string& name, std::string& why) {
  std::string_view reason;
  const std::optional<Board> board = FindBoardInTrees(init, name, &reason);
  why = reason;
  if (reason == kOutsideBoardTrees) why += ", nicht bereinigt";
  return board;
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
    return kCannotStart;
  }
  if (!FileExists(kToolConfigFile)) {
    err.WriteLine("depotkeeper purge: " + std::string(kToolConfigFile) + " nicht gefunden");
    return kCannotStart;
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
    return kCannotStart;
  }

  // The worst of the boards' outcomes: a board another DepotKeeper holds counts most.
  int status = 0;
  PurgeWay way{!line.allBoards,
               line.quiet,
               line.dryRun,
               line.noUndo,
               DirectoryPart(config.mailboxPath + SystemFileName(DatabaseKind::kUsers)),
               &init};
  if (line.allBoards) {
    for (const Board& board : AllBoards(init))
      status = std::max(status, PurgeOne(board, way, out, err));
    return status;
  }
  for (const std::string& name : line.operands) {
    std::string why;
    const std::optional<Board> board = FindBoard(init, name, why);
    if (!board) {
      err.WriteLine(name + ": " + why);
      status = std::max(status, kFailed);
    } else {
      status = std::max(status, PurgeOne(*board, way, out, err));
    }
  }
  return status;
}

}  // namespace dk
