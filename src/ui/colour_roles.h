// The colours of the screen by what a cell is for. Drawing names the role; this table alone
// says which DOS colours a role has, so one role changes in one place and two roles that
// happen to share a pair can part without a hunt through the screens.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/console.h"

namespace dk {

enum class ColourRole : std::uint8_t {
  // The blue frame: header rows 1 to 3, footer rows 21 to 25.
  kFrame,           // the frame's blanks, its lines and what stands on them
  kTitle,           // the program's name on the title row
  kBrowserTitle,    // the database's name on the browser's title row
  kHeading,         // the operation running, on the heading row
  kPlainHeading,    // the heading row in the frame's own colour: import, export, about screen
  kBrowserHeading,  // the browser's search mode, line jump and board path
  kStatus,          // "bitte warten...", "Datei wird geladen..." and short messages
  kPlainStatus,     // the status row in the frame's own colour: what the import does
  kPrompt,          // prompts, questions and the marked count in the footer
  kHelp,            // the browser's help lines
  kNotice,          // what the last step did or why it was refused
  // The black work area, rows 5 to 19.
  kWorkArea,
  kLogo,        // "designed for" on the main screen
  kSettings,    // the main screen's settings block
  kRow,         // a record in the list
  kCurrentRow,  // the record the cursor is on
  kMarkedRow,   // a marked record
  kCurrentMarkedRow,
  kDetailField,  // a field of the detail view, label and value
  kDetailExtra,  // what a detail view shows but does not edit: counts, dates, file, size
  kFieldMarker,  // the X before the field or flag the cursor is on
  // The popup menu.
  kMenuFrame,
  kMenu,
  kMenuHighlight,
  // The line editor.
  kField,
  kFieldCursor,        // the cell under the cursor, overwriting
  kFieldCursorInsert,  // the cell under the cursor, inserting
  kEnteredValue,       // the value once the editor is left
  // The progress of a long loop on the status row.
  kProgressTrack,
  kProgressBar,
  kProgressPercent,
  // The plain screens of sorting and appending, and the terminal as the tool leaves it.
  kPlainScreen,
  kSortWarning,
  kSortReason,  // why a size is risky, below the warning
  kSortStatus,  // "bitte warten..." while a file is sorted
  kSortTrack,
  kSortBar,
  kSortPercent,
  kCount
};

struct Colours {
  std::uint8_t fg;
  std::uint8_t bg;
};

struct ColourRoleRow {
  ColourRole role;
  Colours colours;
};

// One row per role, in the order of the enum.
inline constexpr std::array<ColourRoleRow, static_cast<std::size_t>(ColourRole::kCount)>
    kColourRoles{{
        {ColourRole::kFrame, {kGrey, kBlue}},
        {ColourRole::kTitle, {kGrey, kBlue}},
        {ColourRole::kBrowserTitle, {kLightGreen, kBlue}},
        {ColourRole::kHeading, {kLightCyan, kBlue}},
        {ColourRole::kPlainHeading, {kGrey, kBlue}},
        {ColourRole::kBrowserHeading, {kLightGreen, kBlue}},
        {ColourRole::kStatus, {kLightCyan, kBlue}},
        {ColourRole::kPlainStatus, {kGrey, kBlue}},
        {ColourRole::kPrompt, {kGrey, kBlue}},
        {ColourRole::kHelp, {kGrey, kBlue}},
        {ColourRole::kNotice, {kGrey, kBlue}},
        {ColourRole::kWorkArea, {kGrey, kBlack}},
        {ColourRole::kLogo, {kRed, kBlack}},
        {ColourRole::kSettings, {kBrown, kBlack}},
        {ColourRole::kRow, {kGreen, kBlack}},
        {ColourRole::kCurrentRow, {kGrey, kRed}},
        {ColourRole::kMarkedRow, {kBlue, kGrey}},
        {ColourRole::kCurrentMarkedRow, {kBlue, kBrown}},
        {ColourRole::kDetailField, {kBrown, kBlack}},
        {ColourRole::kDetailExtra, {kGreen, kBlack}},
        {ColourRole::kFieldMarker, {kGreen, kBlack}},
        {ColourRole::kMenuFrame, {kRed, kBlack}},
        {ColourRole::kMenu, {kCyan, kBlack}},
        {ColourRole::kMenuHighlight, {kRed, kGreen}},
        {ColourRole::kField, {kBlack, kRed}},
        {ColourRole::kFieldCursor, {kBlack, kCyan}},
        {ColourRole::kFieldCursorInsert, {kBlack, kMagenta}},
        {ColourRole::kEnteredValue, {kGrey, kBlack}},
        {ColourRole::kProgressTrack, {kBlue, kBlack}},
        {ColourRole::kProgressBar, {kLightRed, kBlack}},
        {ColourRole::kProgressPercent, {kLightCyan, kBlue}},
        {ColourRole::kPlainScreen, {kGrey, kBlack}},
        {ColourRole::kSortWarning, {kLightRed, kBlack}},
        {ColourRole::kSortReason, {kLightCyan, kBlack}},
        {ColourRole::kSortStatus, {kLightCyan, kBlack}},
        {ColourRole::kSortTrack, {kLightRed, kBlue}},
        {ColourRole::kSortBar, {kLightRed, kBlue}},
        {ColourRole::kSortPercent, {kLightCyan, kBlack}},
    }};

// A role added to the enum without its row, or a row out of place, would give some cells
// another role's colours (or black on black for a missing last row): the build stops here.
constexpr bool EveryRoleHasItsRow() {
  for (std::size_t i = 0; i < kColourRoles.size(); ++i) {
    if (static_cast<std::size_t>(kColourRoles[i].role) != i) return false;
  }
  return true;
}
static_assert(EveryRoleHasItsRow(), "kColourRoles needs one row per role, in enum order");

constexpr Colours ColoursOf(ColourRole role) {
  return kColourRoles[static_cast<std::size_t>(role)].colours;
}

inline void SetColour(Console& console, ColourRole role) {
  const Colours c = ColoursOf(role);
  console.SetColor(c.fg, c.bg);
}

// Cursor, role and text in one call.
inline void WriteAt(Console& console, int row, int col, ColourRole role, std::string_view text) {
  const Colours c = ColoursOf(role);
  console.WriteAt(row, col, c.fg, c.bg, text);
}

}  // namespace dk
