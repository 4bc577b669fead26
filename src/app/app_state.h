// The whole program's state: the run-wide records together with the console, the clock and
// the program runner. Only the application shell sees all of it; it hands each operation
// the parts that operation uses.
#pragma once

#include <optional>
#include <string>

#include "app/main_menu.h"
#include "core/run_records.h"
#include "db/record_layout.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/held_file.h"
#include "platform/process.h"

namespace dk {

struct App {
  App(Console& c, Clock& k, ProgramRunner& r) : console(c), clock(k), runner(r) {}

  Console& console;
  Clock& clock;
  ProgramRunner& runner;

  ToolConfig config;
  MailboxInit init;
  // The item the main menu highlights and runs: none before the first choice and after Esc.
  std::optional<MainItem> mainMenuChoice;
  BoardLevel board;
  BrowserMemory browser;
  Remembered remembered;
  // A message for the sysop that the next main screen shows in its footer.
  std::string footerNotice;
  // Started as root: the tool works as `identity` (the mailbox directory's owner) when that
  // is not empty, and keeps DPKR.CFG open from before (see app/mailbox_owner.h).
  bool startedAsRoot = false;
  std::string identity;
  HeldFile configFile;
};

// The database of the chosen item; asked only while an item that browses one runs.
inline DatabaseKind ChosenDatabase(const App& app) {
  return DatabaseOf(app.mainMenuChoice.value()).value();
}

}  // namespace dk
