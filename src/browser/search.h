// Search, marking by term, marking all, and go-to-line over the open database.
#pragma once

#include "browser/browser_functions.h"
#include "browser/browser_session.h"

namespace dk {

// The first six functions of every browser menu: find the next match, mark and unmark the
// matches, mark all, clear the marks, invert them.
void RunSearch(BrowserSession& state, BrowserFunction function);
void GotoLine(BrowserSession& state);

// Position of the first place the term occurs in the text (letters a to z compared without
// regard to case), 0 when it does not occur, -1 when the whole text equals the term.
int FindNoCase(std::string_view text, std::string_view term);

}  // namespace dk
