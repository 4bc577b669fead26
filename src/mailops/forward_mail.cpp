#include "mailops/forward_mail.h"

#include <string>

#include "mailops/distributor.h"
#include "mailops/mail_board.h"
#include "platform/cp437.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "ui/line_editor.h"
#include "ui/plain_name.h"

namespace dk {

namespace {

constexpr std::string_view kNoDistributor = "Kein gültiger Verteiler"_cp;
constexpr std::string_view kNotWritten = "Triggerdatei nicht geschrieben"_cp;

// A name that is no file-name word cannot name a trigger file, and a missing definition
// file defines no distributor.
bool ValidDistributor(const App& app, const std::string& name) {
  if (!IsFileNameWord(name)) return false;
  TextInput definitions;
  if (!OpenTextFile(app.config.mailboxPath + "fwd.qdv", definitions)) return false;
  return IsDistributor(definitions, name);
}

std::string TriggerFileName(const BrowserState& state, const std::string& name) {
  const char* prefix = state.kind() == kUserMail ? "fwd\\u_" : "fwd\\i_";
  return state.app.config.mailboxPath + prefix + name + ".qdv";
}

// The browser redraws its footer as soon as it has the key again.
void ShowUntilKey(Console& con, std::string_view message) {
  con.WriteAt(21, 1, kGrey, kBlue, message);
  con.WaitKey();
}

}  // namespace

void ForwardMail(BrowserState& state) {
  if (state.view.isMail == 0) return;  // an entry row names no mail to forward
  App& app = state.app;
  Console& con = app.console;
  con.WriteAt(2, 1, kLightCyan, kBlue, "Forwarden");
  con.WriteAt(21, 1, kGrey, kBlue, "Verteiler: ");
  std::string& name = app.remembered.forwardName;
  LineEditor(con, 12, 21, 50, name);
  name = UpperAscii(name);
  if (name.empty()) return;

  const std::string line =
      CurrentBoard(app) + "/" + state.view.fileNameText + " " + state.view.bytesShort + "\r\n";
  if (!ValidDistributor(app, name)) {
    ShowUntilKey(con, kNoDistributor);
  } else if (!AppendToFile(TriggerFileName(state, name), line)) {
    ShowUntilKey(con, kNotWritten);
  }
}

}  // namespace dk
