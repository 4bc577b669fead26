// "Zurücknehmen" in the function menu of an open trigger file: the newest operation on it
// that the undo store keeps (a save, a forward, an undo), taken back as `depotkeeper undo`
// takes it back, the sysop asked as F10 asks about lines the forwarder wrote since.
#pragma once

#include <optional>

#include "browser/browser_session.h"

namespace dk {

// Nothing when the browser goes on as it is (nothing kept, changes not saved yet, the
// question cancelled, the undo refused: row 24 says why); Next::RunMenuChoice when the
// file is to be read again.
std::optional<Next> TakeBackNewestTriggerOperation(BrowserSession& state);

}  // namespace dk
