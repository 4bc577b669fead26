/*
 * Replaces or deletes a file only while the caller's `changed` says nobody else has written it.
 * The new bytes go to a ReplacingWriter first, and the question is put at the commit, so the time
 * spent writing is covered too. Empty content takes the path of deletion instead.
 */
#include "platform/replace_unless_changed.h"

#include "platform/undo_store.h"

namespace dk {

ReplaceOutcome ReplaceUnlessChanged(std::string_view dosName,
                                    std::initializer_list<std::string_view> parts,
                                    const std::function<bool()>& changed, FileRole role,
                                    std::string* err, PendingVersion* version) {
  ReplacingWriter writer;
  if (!writer.Open(dosName, role, {}, err)) return ReplaceOutcome::kFailed;
  writer.KeepVersion(version);
  for (std::string_view part : parts) {
    if (writer.Write(part)) continue;
    // Without a commit nothing was replaced, so the pending version is settled as not having
    // happened.
    if (version) version->Settle(false);
    return ReplaceOutcome::kFailed;
  }
  // A commit that fails after the last look found the file unchanged failed for its own
  // reasons (a full disk, a refused rename): that is no reason to read the file again.
  bool moved = false;
  // The callback answers whether to go ahead, the reverse of `changed`, and keeps the verdict in
  // `moved`, which afterwards tells a refusal from a failed commit.
  if (writer.Commit([&] { return !(moved = changed()); })) return ReplaceOutcome::kDone;
  return moved ? ReplaceOutcome::kChanged : ReplaceOutcome::kFailed;
}

ReplaceOutcome ReplaceOrDeleteUnlessChanged(std::string_view dosName, std::string_view bytes,
                                            const std::function<bool()>& changed, std::string* err,
                                            PendingVersion* version) {
  if (!bytes.empty())
    return ReplaceUnlessChanged(dosName, {bytes}, changed, FileRole::kMailbox, err, version);
  if (changed()) return ReplaceOutcome::kChanged;
  // A version can be kept only of a file that exists; without one the call falls through to the
  // plain deletion below.
  if (version && FileExists(dosName, err)) {
    bool moved = false;
    if (DeleteFileKeepingVersion(
            dosName, *version, [&] { return !(moved = changed()); }, err))
      return ReplaceOutcome::kDone;
    return moved ? ReplaceOutcome::kChanged : ReplaceOutcome::kFailed;
  }
  // A file that is already gone counts as done, and DeleteFile is then not called.
  return !FileExists(dosName, err) || DeleteFile(dosName, err) ? ReplaceOutcome::kDone
                                                               : ReplaceOutcome::kFailed;
}

}  // namespace dk
