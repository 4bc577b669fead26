/*
 * Wraps OpenDatabase in screen output: the loading text precedes the call, and on failure one
 * error string feeds both status row and footer notice.
 */
#include "browser/load_database.h"

#include "ui/colour_roles.h"
#include "ui/footer_notice.h"
#include "ui/screen_frame.h"

namespace dk {

// On success `footerNotice` is left as the caller passed it.
bool LoadDatabase(Console& console, const ToolConfig& config, const BoardLevel& board,
                  DatabaseKind kind, std::string& footerNotice, Database& db, bool leftCopy) {
  DrawScreenFrame(console);
  WriteAt(console, kStatusRow, 1, ColourRole::kStatus, "Datei wird geladen...");
  std::string err;
  if (OpenDatabase(config, board, kind, db, &err, leftCopy)) return true;
  TellOnStatusRow(console, err);
  footerNotice = err;
  return false;
}

}  // namespace dk
