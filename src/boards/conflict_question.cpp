/*
 * Draws the question over the prompt rows, lets a popup menu take the answer and turns its number
 * into a choice.
 */
#include "boards/conflict_question.h"

#include "platform/cp437.h"
#include "ui/colour_roles.h"
#include "ui/popup_menu.h"
#include "ui/screen_frame.h"

namespace dk {

std::optional<ConflictChoice> AskWhichVersion(Console& con, BrowserState& state, std::size_t count,
                                              std::string_view one, std::string_view many,
                                              const std::string& named) {
  std::string what = std::to_string(count) + " ";
  what += count == 1 ? one : many;
  // Five full rows are blanked first, so nothing older shows beside or below the three lines of
  // text.
  for (int row = kPromptRow; row <= kPromptRow + 4; ++row) {
    WriteAt(con, row, 1, ColourRole::kPrompt, std::string(80, ' '));
  }
  WriteAt(con, kPromptRow, 1, ColourRole::kPrompt,
          (what + std::string(" auch von der Mailbox geändert:"_cp)).substr(0, 80));
  WriteAt(con, kPromptRow + 1, 1, ColourRole::kPrompt, named.substr(0, 80));
  WriteAt(con, kPromptRow + 2, 1, ColourRole::kPrompt, "Welche Fassung speichern?");
  int choice = 0;
  PopupMenu(con, 50, 14, "Meine Fassung|Fassung der Mailbox|Abbrechen", choice);
  // Set whatever the answer, since question and menu have overwritten part of the screen.
  state.redrawRequested = true;
  if (choice == 1) return ConflictChoice::kSysop;
  if (choice == 2) return ConflictChoice::kMailbox;
  // Covers the third entry and a choice still at its initial 0.
  return std::nullopt;
}

}  // namespace dk
