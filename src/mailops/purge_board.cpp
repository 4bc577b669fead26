#include "mailops/purge_board.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "db/file_version.h"
#include "db/mail_list_merge.h"
#include "mailops/purge_plan.h"
#include "mailops/purge_progress.h"
#include "platform/dos_file.h"
#include "text/number_format.h"
#include "ui/colour_roles.h"
#include "ui/footer_notice.h"
#include "ui/popup_menu.h"
#include "ui/screen_frame.h"

namespace dk {

namespace {

constexpr std::int64_t kProgressStep = 100;

// Goes through the mail rows of the work list. Esc stops it; the rows not reached yet stay
// in the list as they are.
PurgePlan PlanPurge(Console& console, BrowserState& state) {
  const std::int64_t n = state.db.recordCount;
  PurgePlan plan;
  plan.list.reserve(static_cast<std::size_t>(n) * 128);
  RecordView view;
  bool stopped = false;
  std::string rows;
  for (std::int64_t i = state.board().lineCount() + 1; i <= n; ++i) {
    if (!stopped) {
      if (i % kProgressStep == 0) ShowPurgeProgress(console, i, n);
      stopped = console.PollKey().Is(kEsc);
    }
    state.ReadAndDecode(i, view);
    rows += state.db.record;
    if (stopped) {
      KeepMailRow(plan, state.db.record);
    } else {
      PlanMailRow(plan, state.db.record, view);
    }
  }
  // Changes of the sysop that go into a list the mailbox wrote meanwhile.
  plan.changed = FindChangedMailRows(state.db.writes, state.board().lineCount() + 1, rows).rows;
  // A purge asks nothing: a line the mailbox changed too takes the sysop's row.
  for (ChangedMailRow& row : plan.changed) row.baseHash.reset();
  plan.tail = state.db.listTail;
  return plan;
}

// "1 Mail", "8 Mails": the outcome writes its counts as the command line's purge does.
std::string Counted(std::uint64_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// The question before a purge groups the digits ("15.691 Bytes") for the sysop to read.
std::string CountedGrouped(std::uint64_t n, std::string_view one, std::string_view many) {
  return GroupedDigits(n) + " " + std::string(n == 1 ? one : many);
}

// The length of each file the plan deletes, taken before it goes.
std::map<std::string, std::uint64_t> LengthsOf(const std::string& boardDirectory,
                                               const std::vector<std::string>& mailFiles) {
  std::map<std::string, std::uint64_t> lengths;
  for (const std::string& name : mailFiles)
    lengths[name] = FileLength(boardDirectory + "\\" + name).value_or(0);
  return lengths;
}

std::uint64_t Sum(const std::map<std::string, std::uint64_t>& lengths) {
  std::uint64_t sum = 0;
  for (const auto& [name, length] : lengths) sum += length;
  return sum;
}

}  // namespace

bool AskToPurge(Console& console, BrowserState& state) {
  PurgePlan plan;
  RecordView view;
  for (std::int64_t i = state.board().lineCount() + 1; i <= state.db.recordCount; ++i) {
    state.ReadAndDecode(i, view);
    PlanMailRow(plan, state.db.record, view);
  }
  const std::uint64_t bytes = Sum(LengthsOf(state.board().scanRoot(), plan.mailFiles));
  std::string prompt = CountedGrouped(static_cast<std::uint64_t>(plan.removed), "Mail", "Mails") +
                       ", " + CountedGrouped(bytes, "Byte", "Bytes") + " entfernen?";
  prompt.resize(80, ' ');
  WriteAt(console, kPromptRow, 1, ColourRole::kPrompt, prompt);
  int choice = 2;
  PopupMenu(console, 30, 8, "Ja|Nein", choice);
  state.redrawRequested = true;
  return choice == 1;
}

std::optional<Next> PurgeBoard(Console& console, BrowserState& state,
                               const std::string& storeDirectory) {
  WriteAt(console, kHeadingRow, 1, ColourRole::kHeading, "Purge");
  const PurgePlan plan = PlanPurge(console, state);
  // The list as the rows stand for it: as scanned, or as the last save wrote it.
  const std::optional<FileStamp> base = state.db.listBase;
  state.db.Close();
  std::string refusal;
  std::vector<std::string> stillListed;
  std::string fileNotice;
  std::map<std::string, std::uint64_t> lengths =
      LengthsOf(state.board().scanRoot(), plan.mailFiles);
  PurgeKeeping keeping;
  keeping.storeDirectory = storeDirectory;
  keeping.storeName = BoardListStoreName(state.kind(), state.board().subPath());
  keeping.lengths = &lengths;
  if (!ApplyPurge(state.board().scanRoot(), plan, base, &refusal, &stillListed, &fileNotice,
                  &keeping)) {
    const std::string notice = WithReason(kListNotWritten, refusal);
    TellSysop(console, kPromptRow, WithReason(notice, fileNotice), NoticeWait::kKey);
    // Nothing was purged: the board goes on in its work list, with the sysop's changes.
    state.db.file.Open(state.db.fileName, list_record::kLength);
    state.redrawRequested = true;
    return std::nullopt;
  }
  if (!stillListed.empty()) {
    // The scan that follows would cover the notice at once.
    TellSysop(console, kPromptRow, StillListedNotice(stillListed), NoticeWait::kKey);
  }
  // A file another row still names stays, and frees nothing.
  for (const std::string& name : stillListed) lengths.erase(name);
  for (const std::string& name : keeping.leftInBoard) lengths.erase(name);
  state.savedNotice() = Counted(static_cast<std::uint64_t>(plan.removed), "Mail", "Mails") +
                        " entfernt, " + Counted(Sum(lengths), "Byte", "Bytes") + " frei";
  // Below it: no version kept, a copy, files left in the board. Mails deleted for real or
  // left in the board the sysop confirms, as the scan that follows may fail to show it.
  if (!keeping.notice.empty()) state.savedNotice() += "\n" + keeping.notice;
  if (!keeping.notice.empty() && (!keeping.versionKept || !keeping.leftInBoard.empty()))
    TellSysop(console, kPromptRow, keeping.notice, NoticeWait::kKey);
  state.currentRecord() = 0;
  state.topRecord() = 0;
  state.DropMarks();
  return Next::RunMenuChoice;
}

}  // namespace dk
