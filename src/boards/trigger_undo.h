// Taking back an operation on a trigger file that the undo store keeps (a save, a forward,
// an undo), as a merge with what the forwarder wrote since: lines the operation took out
// come back, before the first line that followed them in the file it replaced and still
// stands (at the end where none does); lines it changed get their old text back where the
// file still holds what it wrote; lines it added go where they still stand. Lines the
// forwarder took out since stay out, lines it added stay. A line the forwarder wrote anew
// since (its mail's key on a line the operation did not write) is a conflict: the
// forwarder's line stays unless the sysop takes his own. The undo is itself kept as an
// operation, which can be taken back in turn.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "db/record_merge.h"
#include "db/trigger_manifest.h"
#include "platform/undo_store.h"

namespace dk {

struct TriggerUndoPlan {
  bool fits = false;  // the manifest fits the version it was kept with
  std::vector<std::string> lines;
  // For each line, the line of the file now it is, kept as it stands; none for a line the
  // undo writes.
  std::vector<std::optional<std::size_t>> keptFrom;
  // What the undo changes, against the file now: the manifest of the undo itself.
  std::vector<TriggerEdit> edits;
  // Lines of the file now the forwarder wrote since, in the way of the undo.
  std::vector<std::size_t> conflicts;
};

// The undo of `manifest` (kept with the file `version`, none for a note) on the lines
// `now`. `takeConflicts` puts the old lines in the place of the forwarder's as well.
TriggerUndoPlan PlanTriggerUndo(const TriggerManifest& manifest,
                                const std::vector<std::string>& version,
                                const std::vector<std::string>& now, bool takeConflicts);

struct TriggerUndoResult {
  bool done = false;                   // the file holds what the undo wants (or held it already)
  std::size_t changed = 0;             // lines the undo wrote or took out
  std::vector<std::string> conflicts;  // the forwarder's lines left, by their first word
  // The conflicts for the sysop: "QA1AAA/1000002, QA1AAA/1000003".
  std::string conflictNames;
  // Why it was not taken back, or what the version of the undo says.
  std::string notice;
};

// Decides the lines the forwarder wrote since: kSysop puts the old lines in their place,
// kMailbox leaves them; none takes nothing back.
using TriggerUndoQuestion =
    std::function<std::optional<ConflictChoice>(std::size_t count, const std::string& names)>;

// Takes back `entry` on the trigger file `file`. The caller holds the file's lock. Without
// a question the forwarder's lines stay.
TriggerUndoResult UndoTriggerOperation(const std::string& file, const UndoEntry& entry,
                                       const TriggerUndoQuestion& ask = {});

// The newest entry the store keeps for the trigger file `file`.
std::optional<UndoEntry> NewestTriggerEntry(const std::string& file);

}  // namespace dk
