// The browser's list screen: title bar, column headings, help lines, record rows, the record
// counter and the marked line, and the rules that keep cursor and window inside the file.
#pragma once

#include <string>

#include "browser/browser_session.h"

namespace dk {

// Rows 1 and 4 (title bar, database title, column headings), the help lines, and the
// notice of a failed save when there is one.
void DrawBrowserHeader(BrowserSession& state);

// Index of the last window row in use: 14, or one less than the number of records shown
// when fewer than 15 are; -1 when there is none.
int LastWindowRow(const BrowserSession& state);

// Brings the cursor, the window, the field cursor and the flag cursor back into range.
void ClampWindow(BrowserSession& state);

// The 80 characters a record shows as in the list of its kind.
std::string ListRowText(DatabaseKind kind, const RecordView& view);

// Window rows 5 onward, each drawn over its whole width in the colour of its mark.
void DrawRecordRows(BrowserSession& state);
// Row 20: the position of the cursor and the number of records.
void DrawRecordCounter(BrowserSession& state);
// Row 21: the number of marked records and their byte total, or a blank row.
void DrawMarkedLine(BrowserSession& state);

}  // namespace dk
