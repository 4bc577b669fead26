/*
 * Asks for two file names on a fixed screen, takes a lock on the target and hands both names to
 * AppendFiles, which does the copying. A refused lock, a failed copy or an undo note that was not
 * kept ends up in the footer text. An empty name ends the dialog without a message.
 */
#include "tools/append_dialog.h"

#include <string>

#include "platform/cp437.h"
#include "platform/dos_file.h"
#include "platform/lock_file.h"
#include "tools/append_files.h"
#include "ui/colour_roles.h"
#include "ui/footer_notice.h"
#include "ui/line_editor.h"

namespace dk {

namespace {

constexpr std::string_view kAppendScreen[] = {
    "Systemdateien Anhängen an bestehende Datenbank"_cp,
    "",
    "ACHTUNG! Datei muß gleichen Typs sein!"_cp,
    "Ein REORG ist dannach dringend notwendig!",
    "",
    "Dateiname der Zieldatei          :",
    "Dateiname der anzuhängenden Datei:"_cp,
};

void DrawAppendScreen(Console& con) {
  SetColour(con, ColourRole::kPlainScreen);
  con.Clear();
  for (std::string_view line : kAppendScreen) con.WriteLine(line);
}

// The main screen comes at once; its footer keeps the message in view.
void TellFailure(Console& con, std::string& footerNotice, std::string_view message,
                 std::string_view reason) {
  con.Write(message);
  footerNotice = WithReason(message, reason);
}

}  // namespace

void AppendSystemFile(Console& con, std::string& footerNotice, const UndoPlace& place) {
  DrawAppendScreen(con);
  std::string target;
  std::string source;
  // The prompts are the sixth and seventh lines of kAppendScreen and 34 characters long, so column
  // 36 leaves one blank; a changed screen must move both fields.
  LineEditor(con, 36, 6, 12, target);
  LineEditor(con, 36, 7, 12, source);
  if (target.empty() || source.empty()) return;
  // Not while another DepotKeeper works on the target.
  FileLock lock;
  std::string refused;
  if (!lock.Take(target, &refused)) {
    footerNotice = target + " " + refused;
    return;
  }

  std::string fileNotice;
  std::string noteNotice;
  const std::string failure = AppendFiles(
      target, source, [&] { con.WriteLine(AppendingText(source, target)); }, {}, &fileNotice, place,
      &noteNotice);
  if (!failure.empty()) return TellFailure(con, footerNotice, failure, fileNotice);
  // The bytes are in the target by now, so this is no failure and the screen still reports the
  // append as done.
  if (!noteNotice.empty()) footerNotice = target + ": " + noteNotice;
  con.WriteLine(kAppendDone);
  con.WriteLine("");
}

}  // namespace dk
