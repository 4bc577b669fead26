// Search, marking by term, marking all, and go-to-line over the open database.
#pragma once

#include "browser/browser_session.h"

namespace dk {

// Functions 1 to 6 of the browser menu: 1 find the next match, 2 mark and 3 unmark the
// matches, 4 mark all, 5 clear the marks, 6 invert them.
void RunSearch(BrowserSession& state, int function);
void GotoLine(BrowserSession& state);

// Position of the first place the term occurs in the text (letters a to z compared without
// regard to case), 0 when it does not occur, -1 when the whole text equals the term.
int FindNoCase(std::string_view text, std::string_view term);

}  // namespace dk
