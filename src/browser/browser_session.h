// What the browser's keys and functions work with: the state of the database shown, and
// the parts of the run that they read, change or hand on to the mail and board operations.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "core/run_records.h"
#include "db/browser_state.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/process.h"

namespace dk {

struct BrowserSession : BrowserState {
  BrowserSession(Console& console_, Clock& clock_, ProgramRunner& runner_,
                 const ToolConfig& config_, const MailboxInit& init_, BoardLevel& level_,
                 BrowserMemory& memory_, Remembered& remembered_, std::string& footerNotice_)
      : BrowserState(memory_, level_),
        console(console_),
        clock(clock_),
        runner(runner_),
        config(config_),
        init(init_),
        remembered(remembered_),
        footerNotice(footerNotice_) {}

  Console& console;
  Clock& clock;
  ProgramRunner& runner;
  const ToolConfig& config;
  const MailboxInit& init;
  Remembered& remembered;
  // A message for the sysop that the main screen shown after the browser keeps in view.
  std::string& footerNotice;

  // The board level shown, for the browser's steps that change it.
  using BrowserState::board;
  BoardLevel& board() { return board_; }

  // The dates of the board's mails by file name, read from the mail files once per opening
  // of the level when a selection first asks for them.
  std::map<std::string, std::int64_t, std::less<>> mailDates;
};

}  // namespace dk
