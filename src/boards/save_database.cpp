#include "boards/save_database.h"

#include <algorithm>

#include "boards/conflict_question.h"
#include "boards/file_bytes.h"
#include "boards/list_version.h"
#include "boards/mail_list_save.h"
#include "boards/record_versions.h"
#include "boards/system_file_merge.h"
#include "boards/trigger_file.h"
#include "db/record_layout.h"
#include "platform/cp437.h"
#include "platform/dos_file.h"
#include "platform/file_stamp.h"
#include "platform/working_files.h"
#include "ui/colour_roles.h"
#include "ui/footer_notice.h"
#include "ui/screen_frame.h"

namespace dk {

std::string SaveFailedNotice(DatabaseKind kind) {
  const std::string file = SystemFileName(kind);
  return std::string("Speichern fehlgeschlagen: "_cp) + file +
         std::string(" unverändert, Änderungen in 2"_cp) + file;
}

namespace {

// The working copy opened again after a save that did not take it, with its note. A note
// that cannot go on would miss the writes to come: it goes, and the copy is never merged
// without it.
void ReopenWorkingCopy(BrowserState& state, const std::string& workingCopy) {
  state.db.file.Open(workingCopy, RecordLength(state.kind()));
  const std::string note = WorkingNoteName(workingCopy);
  if (!state.db.note.Resume(note)) (void)DeleteFile(note);
}

// What putting the working copy in the place of `file` changes: the records written in
// this opening whose bytes differ. False when the files cannot be read; the save then
// keeps no version.
bool CollectSavedChanges(const BrowserState& state, const std::string& file,
                         const std::string& workingCopy, std::vector<RecordChange>& changes) {
  std::vector<std::int64_t> written;
  for (const auto& [n, record] : state.db.writes.records()) written.push_back(n);
  FileBytes old;
  FileBytes copy;
  return old.Open(file) && copy.Open(workingCopy) &&
         CollectRecordChanges(state.kind(), RecordLength(state.kind()), written, old, copy,
                              changes);
}

// The working copy goes in the place of the mailbox's file in one rename, so the mailbox
// finds either the old file or the new one, never none. The copy is on disk before that.
bool ReplaceSystemFile(Console& console, const ToolConfig& config, BrowserState& state) {
  const DatabaseKind kind = state.kind();
  const std::string workingCopy = WorkingCopyName(config, kind);
  const std::string file = config.mailboxPath + SystemFileName(kind);
  // The mailbox has written its file since the copy was made (nothing is read to tell):
  // asked once the copy is on disk, right before the rename.
  const std::optional<FileStamp>& copiedFrom = state.db.copiedFrom;
  RecordVersion version;
  version.Prepare(file);
  // The tool's own version link is no write of the mailbox's.
  auto mailboxWrote = [&] { return copiedFrom && version.StampForLastLook() != copiedFrom; };
  if (mailboxWrote()) return MergeIntoSystemFile(console, config, state);
  std::vector<RecordChange> changes;
  const bool collected = CollectSavedChanges(state, file, workingCopy, changes);
  state.db.Close();
  PendingVersion* pending =
      collected ? version.Start(RecordOperation::kSave, RecordLength(kind), std::move(changes))
                : nullptr;
  bool wanted = true;
  std::string refusal;
  const bool replaced = ReplaceFromWorkingCopy(
      workingCopy, file,
      [&] {
        wanted = !mailboxWrote();
        return wanted;
      },
      &refusal, pending);
  const std::string versionNotice = version.Finish();
  if (!replaced && !wanted) {
    ReopenWorkingCopy(state, workingCopy);
    return MergeIntoSystemFile(console, config, state);
  }
  if (!replaced) {
    // Browsing goes on in the copy, which still holds every change; it is the sysop's now,
    // with its note, kept however the tool ends.
    UnregisterWorkingCopy(workingCopy);
    state.saveNotice = WithReason(SaveFailedNotice(kind), refusal);
    ReopenWorkingCopy(state, workingCopy);
    return false;
  }
  // The copy is the mailbox's file now; its note goes with it.
  DeleteWorkingCopy(workingCopy);
  state.saveNotice.clear();
  state.DropMarks();
  // Told below the save's outcome line, in the opening that follows.
  state.infoNotice = versionNotice;
  return true;
}

std::string BlankTo80(std::string text) {
  text.resize(80, ' ');
  return text;
}

// A board's files are each either as before or wholly new; saving again writes them all.
constexpr std::string_view kBoardNotSaved =
    "Speichern fehlgeschlagen: nicht alle Dateien des Boards geschrieben";

std::string TriggerNotSavedNotice(const std::string& scanRoot) {
  std::string name = scanRoot.substr(scanRoot.rfind('\\') + 1);
  return std::string("Speichern fehlgeschlagen: "_cp) + name + std::string(".QDV unverändert"_cp);
}

// A board is often left or scanned again right after its save, which would wipe the
// message at once: the sysop confirms it with a key.
bool TellBoardSaveFailed(Console& console, BrowserState& state, const std::string& notice,
                         const std::string& refusal) {
  state.saveNotice = WithReason(notice, refusal);
  TellSysop(console, kNoticeRow, state.saveNotice, NoticeWait::kKey);
  return false;
}

// Changes that could not be saved because the mailbox had taken their row or line out
// meanwhile, named after `what`. A step out of the board, or the reading of the file that
// follows, would wipe the notice at once: the sysop confirms it with a key.
void TellNotSaved(Console& console, std::string_view what, const std::vector<std::string>& names) {
  std::string notice(what);
  for (std::size_t i = 0; i < names.size(); ++i) notice += (i > 0 ? ", " : " ") + names[i];
  WriteAt(console, kNoticeRow, 1, ColourRole::kNotice, BlankTo80(notice.substr(0, 80)));
  console.WaitKey();
}

// Mail files whose header a save left as it was: the mailbox kept writing them.
constexpr std::string_view kHeaderLeftAlone = "Kopfzeile nicht geschrieben, Mailbox schreibt:";

// Changes not saved because the mailbox changed the same line meanwhile: its line stays.
constexpr std::string_view kChangedByMailbox = "Nicht gespeichert, von der Mailbox geändert:"_cp;

bool SaveBoard(Console& console, const ToolConfig& config, BrowserState& state) {
  // The top level of the tree is no board: there is nothing to write.
  if (state.board().depth() == 0) return true;
  MailListSaveNote note;
  const ListVersionPlace keepIn{MailboxStoreDirectory(config),
                                BoardListStoreName(state.kind(), state.board().subPath())};
  auto ask = [&](const std::vector<std::string>& rows) {
    std::string named;
    for (std::size_t i = 0; i < std::min(kConflictsNamed, rows.size()); ++i)
      named += (i > 0 ? ", " : "") + rows[i];
    if (rows.size() > kConflictsNamed) named += ", ...";
    return AskWhichVersion(console, state, rows.size(), "Mail", "Mails", named);
  };
  if (!SaveMailList(state, &note, ask, &keepIn)) {
    if (note.cancelled) {
      return TellBoardSaveFailed(console, state, "Nicht gespeichert", note.fileNotice);
    }
    const std::string notice = WithReason(kBoardNotSaved, note.refusal);
    return TellBoardSaveFailed(console, state, notice, note.fileNotice);
  }
  state.saveNotice.clear();
  if (!note.lostRows.empty())
    TellNotSaved(console, "Nicht gespeichert, von der Mailbox entfernt:", note.lostRows);
  if (!note.headersLeft.empty()) TellNotSaved(console, kHeaderLeftAlone, note.headersLeft);
  if (note.merged) state.infoNotice = std::string(kMailboxChangesTaken);
  // A mail file that is no file (a FIFO) was left alone; the footer says so.
  if (!note.fileNotice.empty()) state.infoNotice = WithReason(state.infoNotice, note.fileNotice);
  // Below what the save tells, as for the record files.
  if (!note.versionNotice.empty())
    state.infoNotice += (state.infoNotice.empty() ? "" : "\n") + note.versionNotice;
  return true;
}

bool SaveTriggerFile(Console& console, const ToolConfig& config, BrowserState& state) {
  if (state.board().depth() != 1) return true;
  TriggerSaveNote note;
  if (WriteTriggerFile(state, &note)) {
    if (!note.gone.empty())
      TellNotSaved(console, "Nicht gespeichert, Mail schon geforwardet:", note.gone);
    if (!note.changedByForwarder.empty())
      TellNotSaved(console, kChangedByMailbox, note.changedByForwarder);
    state.DropMarks();
    state.saveNotice.clear();
    // Told below the save's outcome line, in the opening that follows.
    state.infoNotice = note.versionNotice;
    return true;
  }
  // Writing closed the rows and their links; the browser goes on in them, with the edits
  // and marks as they were, so that the sysop can save again.
  state.db.file.Open(state.db.fileName, RecordLength(DatabaseKind::kTriggers), true,
                     &note.fileNotice);
  state.db.links.Open(TriggerLinkListName(config), link_record::kLength, true, &note.fileNotice);
  return TellBoardSaveFailed(console, state, TriggerNotSavedNotice(state.board().scanRoot()),
                             note.fileNotice);
}

bool SaveByKind(Console& console, const ToolConfig& config, BrowserState& state) {
  switch (state.kind()) {
    case DatabaseKind::kUsers:
    case DatabaseKind::kBoxes:
    case DatabaseKind::kBids:
      return ReplaceSystemFile(console, config, state);
    case DatabaseKind::kUserMail:
    case DatabaseKind::kInfoMail:
      return SaveBoard(console, config, state);
    case DatabaseKind::kTriggers:
      return SaveTriggerFile(console, config, state);
  }
  return false;
}

// The save's outcome first; what the save itself had to tell follows, the mailbox's changes
// taken in on the same line, anything else (a mail file left alone) on the lines below.
std::string SavedNotice(const WrittenChanges& changes, const std::string& told) {
  std::string notice = "Gespeichert: " + std::to_string(changes.changed) +
                       std::string(" geändert, "_cp) + std::to_string(changes.erased) +
                       std::string(" gelöscht"_cp);
  if (told.empty()) return notice;
  return notice + (told.starts_with(kMailboxChangesTaken) ? "; " : "\n") + told;
}

}  // namespace

bool SaveDatabase(Console& console, const ToolConfig& config, BrowserState& state) {
  const WrittenChanges changes = CountWrittenChanges(state.db, state.board().lineCount());
  state.infoNotice.clear();
  if (!SaveByKind(console, config, state)) return false;
  state.infoNotice = SavedNotice(changes, state.infoNotice);
  return true;
}

void CloseBrowser(const ToolConfig& config, BoardLevel& board, std::string& footerNotice,
                  BrowserState& state) {
  state.db.Close();
  state.DropMarks();
  if (IsSystemFile(state.kind())) {
    const std::string workingCopy = WorkingCopyName(config, state.kind());
    if (state.saveNotice.empty()) {
      DeleteWorkingCopy(workingCopy);
    } else {
      // The changes could not be saved; the copy and its note keep them for the sysop.
      footerNotice = state.saveNotice;
      UnregisterWorkingCopy(workingCopy);
    }
  } else {
    (void)DeleteFile(BoardWorkListName(config));
    UnregisterWorkingFile(BoardWorkListName(config));
  }
  if (board.linkListOpen()) (void)DeleteFile(TriggerLinkListName(config));
  UnregisterWorkingFile(TriggerLinkListName(config));
  board.CloseLevel();
  board.StartAtTop();
}

}  // namespace dk
