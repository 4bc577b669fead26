/*
 * Takes one stored operation on a trigger file back and turns the outcome into messages and an
 * exit status. The file's lock comes first, then the undo, then the report: successes go to `out`,
 * refusals, notices and conflicts to `err`.
 */
#include "app/trigger_undo_command.h"

#include "app/undo_failure.h"
#include "boards/trigger_undo.h"
#include "db/file_version.h"
#include "db/trigger_manifest.h"
#include "platform/cp437.h"
#include "platform/lock_file.h"

namespace dk {

namespace {

std::string Lines(std::size_t n) {
  return std::to_string(n) + (n == 1 ? " Zeile" : " Zeilen");
}

}  // namespace

int TakeBackTriggerOperation(const ToolConfig& config, const UndoEntry& entry, TextOutput& out,
                             TextOutput& err) {
  const std::string file = config.mailboxPath + StoreDisplayName(entry.database);
  // Declared at function level so that it outlives the undo and the report.
  FileLock lock;
  std::string refused;
  if (!lock.Take(file, &refused)) return FailUndo(err, kUndoRefused, file + ": " + refused);
  const TriggerUndoResult result = UndoTriggerOperation(file, entry);
  if (!result.done)
    return FailUndo(err, kUndoNotAll,
                    file + std::string(": nicht zurückgenommen: "_cp) + result.notice);
  // Without changes but with conflicts the code goes on: it reports "0 Zeilen" and then ends with
  // kUndoNotAll, naming the lines that stayed.
  if (result.changed == 0 && result.conflicts.empty()) {
    out.WriteLine("Nichts zu tun: " + DescribedTriggerEntry(entry) +
                  " (seither vom Forwarder herausgenommen)");
    return 0;
  }
  out.WriteLine(std::string("Zurückgenommen: "_cp) + DescribedTriggerEntry(entry) + " (" +
                Lines(result.changed) + ")");
  // A notice alone leaves the status at 0; only conflicts change it after this point.
  if (!result.notice.empty()) err.WriteLine(file + ": " + result.notice);
  if (result.conflicts.empty()) return 0;
  return FailUndo(err, kUndoNotAll,
                  file +
                      std::string(": seither vom Forwarder geändert, nicht zurückgenommen: "_cp) +
                      result.conflictNames);
}

}  // namespace dk
