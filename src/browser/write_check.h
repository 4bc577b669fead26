// Every write into the working file is checked: a change the file did not take is not
// shown as made.
#pragma once

#include "browser/browser_session.h"

namespace dk {

// Takes the outcome of the writes of one change (an edit, its copy into the marked records,
// an erasure or a restoration). When one failed the sysop is told at once on row 24, and
// the current record is shown as the file really holds it; a later change written whole
// takes the notice away.
void CheckWrites(BrowserSession& state, bool written);

}  // namespace dk
