/*
 * Turns one console key event into DOS keys, one screen cell into a console cell, and two versions
 * of a row into the stretch to redraw. For keys, the lookups answer 0 when a virtual key is not
 * theirs, and KeysFor uses that to pass from the extended keys on to the characters. No state is
 * kept between calls.
 */
#include "platform/internal/windows_console_keys.h"

#include "platform/cp437.h"

namespace dk::windows_console {

namespace {

// DOS scan codes of the virtual keys (VK_ values of winuser.h) that have one.
std::uint8_t ScanCodeOf(std::uint16_t virtualKey) {
  // F1 to F10 lie in a row in both numberings: 0x70 gives 59, 0x79 gives 59 + 9 = 68. F11 (0x7A)
  // falls through to the switch and gets 0.
  if (virtualKey >= 0x70 && virtualKey <= 0x79) return kScanF1 + (virtualKey - 0x70);
  switch (virtualKey) {
    case 0x21:
      return kScanPageUp;
    case 0x22:
      return kScanPageDown;
    case 0x23:
      return kScanEnd;
    case 0x24:
      return kScanHome;
    case 0x25:
      return kScanLeft;
    case 0x26:
      return kScanUp;
    case 0x27:
      return kScanRight;
    case 0x28:
      return kScanDown;
    case 0x2D:
      return kScanInsert;
    case 0x2E:
      return kScanDelete;
    default:
      return 0;
  }
}

// The character of the keys that are characters under DOS, for consoles (Wine's among them)
// that report Esc, say, with its virtual key only.
char16_t CharacterOfKey(std::uint16_t virtualKey) {
  switch (virtualKey) {
    case 0x08:
      return u'\b';
    case 0x09:
      return u'\t';
    case 0x0D:
      return u'\r';
    case 0x1B:
      return u'\x1b';
    default:
      return 0;
  }
}

std::optional<Key> CharacterKey(char16_t unit) {
  // Half of a surrogate pair is no character by itself. A 0 must not reach Key::Char, as Key takes
  // a present key with character 0 for an extended one.
  if (unit == 0 || (unit >= 0xD800 && unit <= 0xDFFF)) return std::nullopt;
  const int byte = Cp437FromUnicode(unit);
  if (byte < 0) return std::nullopt;
  return Key::Char(static_cast<char>(byte));
}

}  // namespace

std::vector<Key> KeysFor(const KeyEvent& event) {
  const bool alt = (event.controlKeyState & (kLeftAlt | kRightAlt)) != 0;
  const bool ctrl = (event.controlKeyState & (kLeftCtrl | kRightCtrl)) != 0;
  const bool shift = (event.controlKeyState & kShift) != 0;
  std::optional<Key> key;
  if (!event.keyDown) {
    if (event.virtualKey == kVirtualKeyAlt) key = CharacterKey(event.unicodeChar);
  } else if (std::uint8_t scan = ScanCodeOf(event.virtualKey)) {
    if (!alt && !ctrl && !shift) key = Key::Extended(scan);
  } else if (!alt || ctrl) {
    key =
        CharacterKey(event.unicodeChar != 0 ? event.unicodeChar : CharacterOfKey(event.virtualKey));
  }
  if (!key) return {};
  // A repeat count of 0 still gives one key, and so does a release, whatever its count.
  return std::vector<Key>(event.keyDown && event.repeatCount > 1 ? event.repeatCount : 1, *key);
}

ConsoleCell ConsoleCellFor(const Cell& cell) {
  // Foreground 14 on background 1 gives 0x0E | 0x10 = 0x1E.
  return {static_cast<char16_t>(Cp437ToUnicodeGlyph(cell.ch)),
          static_cast<std::uint16_t>((cell.fg & 0x0F) | ((cell.bg & 0x0F) << 4))};
}

std::optional<Span> ChangedSpan(const ConsoleCell* shown, const ConsoleCell* wanted, int count) {
  int first = 0;
  while (first < count && shown[first] == wanted[first]) ++first;
  if (first == count) return std::nullopt;
  // This needs no lower bound: the cell at `first` differs and stops the search there at the
  // latest.
  int last = count - 1;
  while (shown[last] == wanted[last]) --last;
  return Span{first, last};
}

}  // namespace dk::windows_console
