/*
 * Takes a kept list operation back in three stages. UndoListOperation first checks the manifest
 * and the kept version, then plans against the list as it stands and replaces it only if its stamp
 * is unchanged at the last look. The mail heads follow, each through UndoMailHead with its own
 * cycle of stamp, read and replace. One ListVersion runs through it all to keep what the undo
 * replaces: Prepare comes first, Start before each try at the list, and Finish after the last
 * head.
 */
#include "boards/list_undo.h"

#include <map>
#include <memory>

#include "boards/conflict_question.h"
#include "boards/list_version.h"
#include "db/list_manifest.h"
#include "platform/cp437.h"
#include "platform/dos_file.h"
#include "platform/file_stamp.h"
#include "platform/replace_unless_changed.h"
#include "text/plain_name.h"
#include "text/text_helpers.h"
#include "ui/footer_notice.h"

namespace dk {

namespace {

// Bounds the tries on the list and, counted afresh, on each mail file. A try is used up only when
// the file changed before it could be replaced.
constexpr int kUndoAttempts = 3;
constexpr std::string_view kListFile = "LIST.QDV";

ListUndoResult Refused(std::string why) {
  ListUndoResult result;
  result.notice = std::move(why);
  return result;
}

// A mail file's head put back from the version the save kept of it, with the last look of
// the save's own rewrite; the undo keeps the file it replaces in its own entry.
bool UndoMailHead(const std::string& boardDirectory, const std::string& entryDirectory,
                  const MailHeadChange& head, ListVersion& version) {
  // A name from the manifest leads only to a mail file of this board, never to its list.
  if (!IsPlainName(head.mailFile) || EqualNoCase(head.mailFile, kListFile)) return false;
  const std::string mailFile = boardDirectory + "\\" + head.mailFile;
  constexpr FileRole kRole = FileRole::kNamedByContent;
  std::string old;
  if (!ReadWholeFile(entryDirectory + "\\" + KeptMailName(head.mailFile), old, kRole)) return false;
  for (int attempt = 0; attempt < kUndoAttempts; ++attempt) {
    // The stamp is taken before the read, so that a write during or after the reading shows as a
    // difference at the last look.
    const std::optional<FileStamp> before = SettledStampOf(mailFile);
    std::string now;
    if (!before || !ReadWholeFile(mailFile, now, kRole)) return false;
    const std::optional<std::string> undone = MailWithOldHead(old, now, head.writtenHash);
    if (!undone) return false;
    const std::unique_ptr<PendingVersion> kept = version.StartMail(head.mailFile);
    // Keeping a version can put a link on the mail file that shows in its stamp. Unless that is
    // taken out, the undo would count its own link as a change and use up its tries.
    auto changed = [&] {
      const std::optional<FileStamp> stamp = StampOf(mailFile);
      return (kept ? kept->WithoutOwnLink(stamp) : stamp) != before;
    };
    switch (ReplaceUnlessChanged(mailFile, {*undone}, changed, kRole, nullptr, kept.get())) {
      case ReplaceOutcome::kDone:
        // Records just the head of the bytes written: for a head of 200 bytes in a mail of 5000,
        // the first 200.
        version.MailWritten(head.mailFile,
                            std::string_view(*undone).substr(0, *MailHeadLength(*undone)),
                            kept.get());
        return true;
      case ReplaceOutcome::kFailed:
        return false;
      case ReplaceOutcome::kChanged:
        break;
    }
  }
  return false;
}

// The lines the undo writes, for its own manifest: the list now is what it replaces.
std::vector<ListLineChange> UndoneLines(const std::string& now, const ListUndoPlan& plan) {
  const std::size_t length = list_record::kLength;
  std::vector<std::string> oldLines;
  // The indexes count lines alike in the current and the planned list: index 2 starts at 2 *
  // length in both.
  for (std::size_t line : plan.restored) oldLines.push_back(now.substr(line * length, length));
  return CollectListChanges(plan.list, plan.restored, oldLines);
}

}  // namespace

std::string NamedMails(const std::vector<std::string>& names) {
  std::string list;
  // Five names give the first three and then ", ..."; three names are given in full, without the
  // dots.
  for (std::size_t i = 0; i < std::min(kConflictsNamed, names.size()); ++i)
    list += (i > 0 ? ", " : "") + names[i];
  if (names.size() > kConflictsNamed) list += ", ...";
  return list;
}

ListUndoResult UndoListOperation(const std::string& boardDirectory,
                                 const std::string& storeDirectory, const UndoEntry& entry,
                                 const ListUndoQuestion& ask) {
  ListManifest manifest;
  if (!BoardOfListStoreName(entry.database) || !ParseListManifest(entry.manifest, manifest))
    return Refused(std::string("Manifest der Version unlesbar"));
  const std::string listName = boardDirectory + "\\" + std::string(kListFile);
  std::string version;
  if (!ReadWholeFile(entry.versionName, version))
    return Refused(std::string("Version nicht lesbar"));
  ListVersion undo;
  undo.Prepare(storeDirectory, entry.database, listName, true);
  // The answers outlive the plan they were given for, so the next round can apply them to a
  // freshly read list.
  std::map<std::size_t, ConflictChoice> decided;
  ListUndoResult result;
  bool written = false;
  for (int attempt = 0; attempt < kUndoAttempts && !written;) {
    const std::optional<FileStamp> before = SettledStampOf(listName);
    std::string now;
    std::string refusal;
    if (!before || !ReadWholeFile(listName, now, FileRole::kMailbox, &refusal))
      return Refused(WithReason(listName + " nicht lesbar", refusal));
    ListUndoPlan plan = PlanListUndo(manifest, version, now, decided);
    if (plan.versionDamaged) return Refused(std::string("Version nicht lesbar"));
    // The mailbox may write while the question is open: planned again with the answer.
    if (ask && !plan.conflicts.empty()) {
      const std::optional<ConflictChoice> choice = ask(plan.conflictNames);
      // Cancelling ends here with the list and the mail files still as they were.
      if (!choice) return Refused(std::string("abgebrochen"));
      for (std::size_t k : plan.conflicts) decided[k] = *choice;
      continue;
    }
    // Set anew in each round rather than added up: two lines restored on a second try are reported
    // as two, not four.
    result.restored = plan.restored.size();
    result.conflicts = plan.conflictNames;
    result.conflicts.insert(result.conflicts.end(), plan.mailboxKept.begin(),
                            plan.mailboxKept.end());
    result.removed = plan.removed;
    // With no line and no head to put back, this counts as done and no operation is started. If
    // heads remain, the list is still replaced, because they are reached only after that.
    if (plan.restored.empty() && manifest.heads.empty()) {
      result.done = true;
      return result;
    }
    PendingVersion* pending = undo.Start(ListOperation::kUndo, UndoneLines(now, plan));
    auto changed = [&] { return undo.StampForLastLook() != before; };
    switch (ReplaceUnlessChanged(listName, {plan.list}, changed, FileRole::kMailbox, &refusal,
                                 pending)) {
      case ReplaceOutcome::kDone:
        written = true;
        break;
      case ReplaceOutcome::kFailed:
        (void)undo.Finish();
        return Refused(WithReason(listName + " nicht geschrieben", refusal));
      case ReplaceOutcome::kChanged:
        ++attempt;
        break;
    }
  }
  if (!written) return Refused(listName + std::string(" ändert sich laufend"_cp));
  const std::string entryDirectory = DirectoryPart(entry.versionName);
  for (const MailHeadChange& head : manifest.heads) {
    if (UndoMailHead(boardDirectory, entryDirectory, head, undo)) {
      ++result.headsRestored;
    } else {
      result.headsLeft.push_back(head.mailFile);
    }
  }
  result.notice = undo.Finish();
  result.done = true;
  return result;
}

}  // namespace dk
