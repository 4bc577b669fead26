#include "mailops/forward_mail.h"

#include <string>
#include <vector>

#include "db/file_version.h"
#include "db/trigger_manifest.h"
#include "mailops/distributor.h"
#include "mailops/mail_board.h"
#include "platform/cp437.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "text/plain_name.h"
#include "ui/colour_roles.h"
#include "ui/footer_notice.h"
#include "ui/line_editor.h"
#include "ui/screen_frame.h"

namespace dk {

namespace {

constexpr std::string_view kNoDistributor = "Kein gültiger Verteiler"_cp;
constexpr std::string_view kNotWritten = "Triggerdatei nicht geschrieben"_cp;
// The disk stopped the line half-way and the forwarder appended after it: the part stays.
constexpr std::string_view kWrittenInPart = "Triggerzeile nur zum Teil geschrieben"_cp;

// A name that is no file-name word cannot name a trigger file, and a missing definition
// file defines no distributor.
bool ValidDistributor(const ToolConfig& config, const std::string& name) {
  if (!IsFileNameWord(name)) return false;
  TextInput definitions;
  if (!OpenTextFile(config.mailboxPath + "fwd.qdv", definitions)) return false;
  return IsDistributor(definitions, name);
}

std::string TriggerFileName(const ToolConfig& config, const BrowserState& state,
                            const std::string& name) {
  const char* prefix = state.kind() == DatabaseKind::kUserMail ? "fwd\\u_" : "fwd\\i_";
  return config.mailboxPath + prefix + name + ".qdv";
}

// Another trigger file beside the one named, whose group and permission bits a new trigger
// file takes so the mailbox can write it; the directory when there is none, whose group
// and bits the first one then takes.
std::string OtherTriggerFile(const ToolConfig& config, const std::string& file, std::string* err) {
  const std::string directory = config.mailboxPath + "fwd";
  std::vector<std::string> names;
  if (!ListDirectory(directory, names, err)) return directory;
  for (const std::string& name : names) {
    const std::string upper = UpperAscii(name);
    const bool trigger = upper.size() > 6 && upper[1] == '_' && upper.ends_with(".QDV") &&
                         (upper[0] == 'U' || upper[0] == 'I' || upper[0] == 'M');
    const std::string path = directory + "\\" + name;
    if (trigger && UpperAscii(path) != UpperAscii(file) && FileLength(path, err)) return path;
  }
  return directory;
}

}  // namespace

void ForwardMail(Console& con, const ToolConfig& config, Remembered& remembered,
                 BrowserState& state) {
  if (!state.view.isMail) return;  // an entry row names no mail to forward
  WriteAt(con, kHeadingRow, 1, ColourRole::kHeading, "Forwarden");
  WriteAt(con, kPromptRow, 1, ColourRole::kPrompt, "Verteiler: ");
  std::string& name = remembered.forwardName;
  LineEditor(con, 12, kPromptRow, 50, name);
  name = UpperAscii(name);
  if (name.empty()) return;

  const std::string line = state.board().CurrentBoard() + "/" + state.view.fileNameText + " " +
                           state.view.bytesShort + "\r\n";
  // The browser redraws its footer as soon as it has the key again.
  if (!ValidDistributor(config, name)) {
    TellSysop(con, kPromptRow, kNoDistributor, NoticeWait::kKey);
  } else {
    const std::string file = TriggerFileName(config, state, name);
    bool partLeft = false;
    std::string fileNotice;
    const std::string model = OtherTriggerFile(config, file, &fileNotice);
    if (!AppendToFile(file, line, model, AppendName::kFromContent, &partLeft, &fileNotice)) {
      TellSysop(con, kPromptRow,
                partLeft ? std::string(kWrittenInPart) : WithReason(kNotWritten, fileNotice),
                NoticeWait::kKey);
      return;
    }
    // The footer names the file and the line the forwarder will find there. The store
    // notes the line, so that an undo can take it out again.
    const std::string written = line.substr(0, line.size() - 2);
    const std::string noted =
        NoteForwardedLine(DirectoryPart(config.mailboxPath + "fwd.qdv"), file, written);
    state.infoNotice =
        "Triggerdatei " + file.substr(file.rfind('\\') + 1) + " geschrieben: " + written;
    if (!noted.empty()) state.infoNotice += "; " + noted;
  }
}

}  // namespace dk
