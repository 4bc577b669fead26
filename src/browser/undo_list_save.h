// "Zurücknehmen" in the function menu of a board: the newest operation on the board's list
// that the undo store keeps (a save, a purge, an import, or the taking back of one), taken back as
// `depotkeeper undo` takes it back, the sysop asked as F10 asks about lines the mailbox has
// changed since a save.
#pragma once

#include <optional>

#include "browser/browser_session.h"

namespace dk {

// Nothing when the browser goes on as it is (nothing kept, changes not saved yet, the
// question cancelled, the undo refused: row 24 says why); Next::RunMenuChoice when the
// list was taken back and the board is to be scanned anew.
std::optional<Next> TakeBackNewestListSave(BrowserSession& state);

}  // namespace dk
