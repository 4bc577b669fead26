// The record browser over the database of the current main-menu choice.
#pragma once

#include "browser/browser_session.h"

namespace dk {

// Opens the database `kind` and browses it until the sysop leaves.
Next OpenAndBrowse(BrowserSession& state, DatabaseKind kind);

// The browser's cycle over an opened database: draws, reads the current record, hands each
// key to HandleKey, until a key leaves the browser.
Next RunBrowser(BrowserSession& state);

}  // namespace dk
