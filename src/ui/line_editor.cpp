#include "ui/line_editor.h"

#include "text/text_helpers.h"
#include "ui/colour_roles.h"

namespace dk {

void LineEditor(Console& console, int x, int y, int width, std::string& text) {
  std::string field = text.substr(0, static_cast<std::size_t>(width));
  field.resize(static_cast<std::size_t>(width), ' ');
  int cursor = 1;
  bool insert = false;
  bool shown = false;
  // Only the first cells of a longer value can be edited: untouched, it is kept whole.
  bool typed = false;

  Key key;
  do {
    // Nothing can change without a key once the field is shown, so only then wait.
    key = console.ReadKey(shown);
    bool changed = false;
    bool deleteHere = false;
    if (key.IsScan(kScanLeft)) --cursor, changed = true;
    if (key.IsScan(kScanRight)) ++cursor, changed = true;
    if (key.Is(kBackspace)) {
      key = Key();
      if (cursor > 1) --cursor, deleteHere = true, changed = true;
    }
    if (key.IsScan(kScanHome)) cursor = 1, changed = true;
    if (key.IsScan(kScanEnd)) cursor = width, changed = true;
    if (key.IsScan(kScanInsert)) insert = !insert, changed = true;
    if (key.IsScan(kScanDelete) || deleteHere) {
      field.erase(static_cast<std::size_t>(cursor - 1), 1);
      field += ' ';
      changed = typed = true;
    }
    // A key that was waiting when the editor started is typed too: the key that opened the
    // editor was taken by the caller, and what follows it in a burst belongs in the field.
    if (!key.empty() && !key.extended() && !key.Is(kEnter) && !key.Is(kEsc)) {
      if (insert) {
        field.insert(static_cast<std::size_t>(cursor - 1), 1, key.ch());
        field.resize(static_cast<std::size_t>(width));
      } else {
        field[static_cast<std::size_t>(cursor - 1)] = key.ch();
      }
      ++cursor;
      changed = typed = true;
    }
    if (changed) shown = false;
    if (cursor < 1) cursor = 1;
    if (cursor > width) cursor = width;
    if (!shown) {
      WriteAt(console, y, x, ColourRole::kField, field);
      WriteAt(console, y, x + cursor - 1,
              insert ? ColourRole::kFieldCursorInsert : ColourRole::kFieldCursor,
              field.substr(static_cast<std::size_t>(cursor - 1), 1));
      shown = true;
    }
  } while (!key.Is(kEnter) && !key.Is(kEsc));

  const bool keptWhole = !typed && text.size() > static_cast<std::size_t>(width);
  if (!key.Is(kEsc) && !keptWhole) {
    text = field;
    TrimField(text);
    if (!text.empty() && text[0] == ' ') text.clear();
  }
  std::string shownResult = text;
  shownResult.resize(static_cast<std::size_t>(width), ' ');
  WriteAt(console, y, x, ColourRole::kEnteredValue, shownResult);
}

}  // namespace dk
