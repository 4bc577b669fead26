// "Zurücknehmen" in the function menu of the user, address and BID databases: the newest
// save of the open file that the undo store keeps, taken back as `depotkeeper undo` takes
// it back, the sysop asked as F10 asks about records the mailbox has changed since.
#pragma once

#include <optional>

#include "browser/browser_session.h"

namespace dk {

// Nothing when the browser goes on as it is (nothing kept, changes not saved yet, the
// question cancelled, the undo refused: row 24 says why); Next::RunMenuChoice when the
// file was taken back and is to be opened anew.
std::optional<Next> TakeBackNewestSave(BrowserSession& state);

}  // namespace dk
