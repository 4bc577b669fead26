#include "text/callsign.h"

#include "platform/dos_path.h"

namespace dk {

namespace {

bool IsLetter(char c) {
  return c >= 'A' && c <= 'Z';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The shape the first three characters start: letter-letter-digit 1, letter-digit-digit 2,
// letter-digit-letter 3, letter-letter-letter 4; 0 for anything else.
int ShapeOfPrefix(const std::string& t) {
  if (t.size() < 3 || !IsLetter(t[0])) return 0;
  if (IsLetter(t[1])) return IsDigit(t[2]) ? 1 : IsLetter(t[2]) ? 4 : 0;
  if (IsDigit(t[1])) return IsDigit(t[2]) ? 2 : IsLetter(t[2]) ? 3 : 0;
  return 0;
}

bool LengthFits(int shape, std::size_t length) {
  switch (shape) {
    case 1:
    case 2:
      return length == 5 || length == 6;
    case 3:
      return length >= 4 && length <= 6;
    case 4:
      return length == 6;
  }
  return false;
}

}  // namespace

int ClassifyCallsign(std::string& text) {
  text = UpperAscii(text);
  const int shape = ShapeOfPrefix(text);
  if (shape == 0 || !LengthFits(shape, text.size())) return 0;
  // Shapes 1 to 3 end in letters (the suffix), shape 4 in digits.
  for (std::size_t i = 3; i < text.size(); ++i)
    if (shape == 4 ? !IsDigit(text[i]) : !IsLetter(text[i])) return 0;
  return shape;
}

}  // namespace dk
