/*
 * Puts the two questions on the prompt row with a popup menu below and turns the chosen item
 * number into an answer. AskDropChanges asks over the browser's screen and requests a redraw
 * afterwards, while AskAboutLeftCopy draws a fresh frame first.
 */
#include "browser/unsaved_changes.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/cp437.h"
#include "ui/colour_roles.h"
#include "ui/popup_menu.h"
#include "ui/screen_frame.h"

namespace dk {

namespace {

// Cut or padded to exactly 80 columns, so a short text also wipes out the rest of a longer one
// before it.
void Prompt(Console& console, std::string_view text) {
  std::string line(text.substr(0, 80));
  line.resize(80, ' ');
  WriteAt(console, kPromptRow, 1, ColourRole::kPrompt, line);
}

std::string DateAndTime(const std::optional<LocalTime>& t) {
  if (!t) return "?";
  char text[32];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d", t->day, t->month, t->year, t->hour,
                t->minute);
  return text;
}

}  // namespace

bool AskDropChanges(BrowserSession& state) {
  Prompt(state.console, "Nicht gespeichert! Änderungen verwerfen?"_cp);
  int choice = 1;
  PopupMenu(state.console, 30, 8, "Nein, weiter bearbeiten|Ja, Änderungen verwerfen"_cp, choice);
  state.redrawRequested = true;
  // Only item 2 drops the changes; every other value keeps them.
  return choice == 2;
}

LeftCopyChoice AskAboutLeftCopy(Console& console, DatabaseKind kind, bool mergeable,
                                const std::optional<LocalTime>& written) {
  const std::string file = SystemFileName(kind);
  DrawScreenFrame(console);
  if (!mergeable) {
    Prompt(console, "Arbeitskopie 2" + file + " vom " + DateAndTime(written) +
                        std::string(" kann nicht zusammengeführt werden."_cp));
    int choice = 1;
    PopupMenu(console, 20, 8,
              "Verwerfen, neu von " + file + std::string("|Behalten, nicht öffnen"_cp), choice);
    // Item 1 drops the copy here, unlike in the menu below where it goes on with it. Any other
    // value keeps the copy, so the menu must not report Esc as 1.
    return choice == 1 ? LeftCopyChoice::kDrop : LeftCopyChoice::kBack;
  }
  Prompt(console,
         "Arbeitskopie 2" + file + std::string(" mit nicht gespeicherten Änderungen gefunden."_cp));
  const std::string items = "Weiter mit der Arbeitskopie|Verwerfen, neu von " + file;
  int choice = 1;
  PopupMenu(console, 20, 8, items, choice);
  if (choice == 1) return LeftCopyChoice::kGoOn;
  if (choice == 2) return LeftCopyChoice::kDrop;
  return LeftCopyChoice::kBack;
}

}  // namespace dk
