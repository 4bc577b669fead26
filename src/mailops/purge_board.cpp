#include "mailops/purge_board.h"

#include <optional>
#include <string>
#include <vector>

#include "db/mail_list_merge.h"
#include "mailops/purge_plan.h"
#include "mailops/purge_progress.h"
#include "platform/dos_file.h"
#include "ui/colour_roles.h"
#include "ui/footer_notice.h"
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

}  // namespace

std::optional<Next> PurgeBoard(Console& console, BrowserState& state) {
  WriteAt(console, kHeadingRow, 1, ColourRole::kHeading, "Purge");
  const PurgePlan plan = PlanPurge(console, state);
  // The list as the rows stand for it: as scanned, or as the last save wrote it.
  const std::optional<FileStamp> base = state.db.listBase;
  state.db.Close();
  std::string refusal;
  std::vector<std::string> stillListed;
  std::string fileNotice;
  if (!ApplyPurge(state.board().scanRoot(), plan, base, &refusal, &stillListed, &fileNotice)) {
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
  state.currentRecord() = 0;
  state.topRecord() = 0;
  state.DropMarks();
  return Next::RunMenuChoice;
}

}  // namespace dk
