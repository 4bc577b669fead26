#include "mailops/purge_board.h"

#include <string>
#include <vector>

#include "mailops/mail_board.h"
#include "mailops/purge_progress.h"
#include "platform/cp437.h"
#include "platform/dos_file.h"
#include "ui/plain_name.h"
#include "ui/screen_frame.h"

namespace dk {

namespace {

constexpr std::int64_t kProgressStep = 100;
constexpr std::string_view kListNotWritten = "LIST.QDV nicht geschrieben, nichts gelöscht!"_cp;

struct PurgePlan {
  std::string list;                    // the new list file
  std::vector<std::string> mailFiles;  // files of the erased entries, deleted afterwards
};

void KeepRecord(PurgePlan& plan, const std::string& record) {
  plan.list.append(record, 0, 126);
  plan.list += "\r\n";
}

// Goes through the mail rows of the work list. Esc stops it; the rows not reached yet stay
// in the list as they are.
PurgePlan PlanPurge(Console& console, BrowserState& state) {
  const std::int64_t n = state.db.recordCount;
  PurgePlan plan;
  plan.list.reserve(static_cast<std::size_t>(n) * 128);
  RecordView view;
  bool stopped = false;
  for (std::int64_t i = state.board.lineCount + 1; i <= n; ++i) {
    if (!stopped) {
      if (i % kProgressStep == 0) ShowPurgeProgress(console, i, n);
      stopped = console.PollKey().Is(kEsc);
    }
    state.ReadAndDecode(i, view);
    if (stopped || view.erased != "E") {
      KeepRecord(plan, state.db.record);
      continue;
    }
    // A name that is not a plain file name would point outside the board: nothing of such
    // an entry is deleted, it only leaves the list.
    const std::string name = view.fileNameText.substr(0, 7);
    if (IsPlainName(name)) plan.mailFiles.push_back(name);
  }
  return plan;
}

// The new list is in place before any mail file goes, so an interruption can leave a file
// without an entry but never an entry without its file.
bool WriteList(const std::string& listFile, const std::string& list) {
  if (list.empty()) return !FileExists(listFile) || DeleteFile(listFile);
  return ReplaceFile(listFile, list);
}

}  // namespace

Next PurgeBoard(Console& console, BrowserState& state) {
  console.WriteAt(kHeadingRow, 1, kLightCyan, kBlue, "Purge");
  const PurgePlan plan = PlanPurge(console, state);
  state.db.Close();
  if (WriteList(BoardFile(state.board, "LIST.QDV"), plan.list)) {
    // An erased entry whose file is gone already needs nothing more.
    DeleteFilesIn(state.board.scanRoot, plan.mailFiles);
  } else {
    // The scan that follows would cover the message at once.
    console.WriteAt(kPromptRow, 1, kGrey, kBlue, kListNotWritten);
    console.WaitKey();
  }
  state.currentRecord() = 0;
  state.topRecord() = 0;
  state.DropMarks();
  return Next::RunMenuChoice;
}

}  // namespace dk
