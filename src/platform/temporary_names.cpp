#include "platform/temporary_names.h"

namespace dk {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsLetterOrDigit(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A process id (the names of earlier versions) or the six characters of mkstemp, and ".tmp".
bool EndsInMarkAndTmp(std::string_view rest) {
  if (!rest.ends_with(".tmp")) return false;
  rest.remove_suffix(4);
  if (rest.empty()) return false;
  bool digits = true;
  bool letters = rest.size() == 6;
  for (char c : rest) {
    digits = digits && IsDigit(c);
    letters = letters && IsLetterOrDigit(c);
  }
  return digits || letters;
}

}  // namespace

bool IsReplacementTemporary(std::string_view name) {
  if (!name.starts_with(".")) return false;
  if (name.starts_with(".dkcopy") && EndsInMarkAndTmp(name.substr(7))) return true;
  const std::size_t mark = name.rfind(".dk");
  return mark != std::string_view::npos && mark > 1 && EndsInMarkAndTmp(name.substr(mark + 3));
}

}  // namespace dk
