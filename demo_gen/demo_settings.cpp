#include <string>

#include "demo.h"
#include "platform/cp437.h"

namespace dk::demo {

namespace {

std::string Lines(std::initializer_list<std::string_view> lines) {
  std::string out;
  for (std::string_view line : lines) {
    out += line;
    out += "\r\n";
  }
  return out;
}

}  // namespace

void WriteSettings() {
  // The tool's settings: the mailbox path is a DOS name relative to this directory.
  WriteFile("DPKR.CFG", Lines({"QDVPATH MAILBOX\\", "EDITOR  vi", "DOS     1 ", "SAVE    0 "}));

  MakeDirectory("MAILBOX");
  // Keys in mixed case and a MYCALL with an SSID, as sysops write them; the paths are
  // relative, so they are taken below the mailbox directory.
  WriteFile("MAILBOX\\init.qdv", Lines({
                                     "; Zelkor Mailbox 1.40 - Initialisierung (Demo)",
                                     "BOXADDRESS QA0BOX.#NRW.DEU.EU",
                                     "BoxHeader Zelkor Demo-Mailbox",
                                     "SYSOPCALL qa1sys",
                                     "MYCALL qa0box-8",
                                     "USERPATH user",
                                     "infopath info",
                                     "LIFETIME 30",
                                     "MAXUSERS 500",
                                 }));

  MakeDirectory("MAILBOX\\trace");
  WriteFile("MAILBOX\\trace\\syslog.qdv",
            Lines({
                "21.12.2026 06:00:02 Mailbox gestartet, QA0BOX Zelkor 1.40",
                "21.12.2026 06:14:37 Login QA1BC via QB0BOX",
                "21.12.2026 06:15:02 Logout QA1BC, 3 Mails gelesen",
                "21.12.2026 07:02:11 Forward QB0BOX: 4 Usermails, 2 Infomails"_cp,
                "21.12.2026 08:30:45 Login QB2XYZ Konsole",
                "21.12.2026 08:31:59 Neue Mail an Q12AB von QB2XYZ",
                "21.12.2026 09:12:00 Purge: 1 Mail gelöscht"_cp,
                "21.12.2026 11:47:23 Forward QC0BOX: keine Verbindung",
            }));

  // The board scan and the import put their working files here.
  MakeDirectory("MAILBOX\\temp");
}

}  // namespace dk::demo
