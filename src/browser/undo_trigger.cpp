/*
 * Takes back the newest stored operation on the open trigger file. The file's path comes from the
 * board's scan root, the undo asks through a callback about conflicting lines, and on success the
 * database is closed so that the menu choice run again reads the changed file and shows the
 * report.
 */
#include "browser/undo_trigger.h"

#include "boards/conflict_question.h"
#include "boards/trigger_undo.h"
#include "db/trigger_manifest.h"
#include "platform/cp437.h"

namespace dk {

namespace {

std::string Lines(std::size_t n) {
  return std::to_string(n) + (n == 1 ? " Zeile" : " Zeilen");
}

}  // namespace

std::optional<Next> TakeBackNewestTriggerOperation(BrowserSession& state) {
  // The top level lists the trigger files: none is open.
  if (state.board().depth() != 1) return std::nullopt;
  // The rows' changes would be saved over the lines taken back.
  if (!state.db.writes.empty()) {
    state.infoNotice = std::string("Erst speichern: ungespeicherte Änderungen"_cp);
    return std::nullopt;
  }
  // One level down, the scan root is the trigger file's path without its extension.
  const std::string file = state.board().scanRoot() + ".QDV";
  const std::optional<UndoEntry> entry = NewestTriggerEntry(file);
  if (!entry) {
    state.infoNotice = std::string("Nichts zurückzunehmen"_cp);
    return std::nullopt;
  }
  auto ask = [&](std::size_t count, const std::string& names) {
    return AskWhichVersion(state.console, state, count, "Zeile", "Zeilen", names);
  };
  const TriggerUndoResult result = UndoTriggerOperation(file, *entry, ask);
  if (!result.done) {
    state.infoNotice = std::string("Nicht zurückgenommen: "_cp) + result.notice;
    return std::nullopt;
  }
  TriggerManifest manifest;
  const bool described = ParseTriggerManifest(entry->manifest, manifest);
  std::string told;
  // Both conditions are needed: with 0 lines changed but conflicts kept, the report reads "0
  // Zeilen" followed by the names of the lines left in the forwarder's version.
  if (result.changed == 0 && result.conflicts.empty()) {
    told += "Nichts zu tun: seither vom Forwarder herausgenommen";
  } else {
    told += "Zurückgenommen: "_cp;
    if (described) told += TriggerManifestSummary(manifest) + ", ";
    told += Lines(result.changed);
  }
  if (!result.conflicts.empty()) told += "; Forwarder-Fassung behalten: " + result.conflictNames;
  if (!result.notice.empty()) told += "\n" + result.notice;
  // The file read again tells it.
  state.db.Close();
  state.savedNotice() = std::move(told);
  return Next::RunMenuChoice;
}

}  // namespace dk
