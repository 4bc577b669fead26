// Marking records with Insert, and the Delete function: erasing, or restoring erased mails.
#pragma once

#include "browser/browser_session.h"

namespace dk {

// Turns the current record's mark over and moves the cursor on by one, so that holding
// Insert marks a run of records.
void ToggleMarkAndAdvance(BrowserSession& state);

// Erases the marked records, or the current one when none is marked. In the mail lists it
// acts only when the current row is a mail, and restores instead when that mail is erased.
void DeleteRecords(BrowserSession& state);

}  // namespace dk
