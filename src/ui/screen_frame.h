// The frame every full screen is drawn in, its rows, and the pieces several screens share.
#pragma once

#include "platform/console.h"

namespace dk {

// Rows 1 to 3 are the blue header, row 4 a line, rows 5 to 19 the black work area, row 20
// a line, rows 21 to 25 the blue footer.
inline constexpr int kTitleRow = 1;
inline constexpr int kHeadingRow = 2;  // the name of the operation running
inline constexpr int kStatusRow = 3;   // "bitte warten...", progress, short messages
inline constexpr int kUpperLineRow = 4;
inline constexpr int kWorkAreaTop = 5;
inline constexpr int kWorkAreaBottom = 19;
inline constexpr int kLowerLineRow = 20;
inline constexpr int kPromptRow = 21;  // the footer's first row: prompts and input fields
inline constexpr int kHelpRow = 22;    // the browser's first help line; the main screen's notices
inline constexpr int kLowerHelpRow = 23;  // the browser's second help line
inline constexpr int kNoticeRow = 24;     // the browser's notices: a failed write, a save, a scan
inline constexpr int kFooterBottom = 25;

// Grey on blue everywhere, a black work area on rows 5 to 19, lines on rows 4 and 20.
void DrawScreenFrame(Console& console);

// Blanks the work area from row `fromRow` down to its last row.
void ClearWorkArea(Console& console, int fromRow = kWorkAreaTop);

// "bitte warten..." on the status row, while a long step runs.
void ShowPleaseWait(Console& console);

}  // namespace dk
