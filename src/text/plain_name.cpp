/*
 * Cuts a name down to its last part and tests whether a name can stand as a file name without
 * leading elsewhere.
 */
#include "text/plain_name.h"

namespace dk {

namespace {

bool IsControl(char c) {
  // Where char is signed, bytes from 128 up would otherwise be negative and pass for control
  // characters.
  const auto code = static_cast<unsigned char>(c);
  return code < 32 || code == 127;
}

}  // namespace

std::string LastNameComponent(std::string_view name) {
  const std::size_t cut = name.find_last_of("\\/#:");
  // "A:X#B" gives "B"; a name ending in a separator gives an empty text.
  return std::string(cut == std::string_view::npos ? name : name.substr(cut + 1));
}

bool IsPlainName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (IsControl(c) || c == '\\' || c == '/' || c == ':') return false;
  return true;
}

bool IsFileNameWord(std::string_view name) {
  if (!IsPlainName(name)) return false;
  constexpr std::string_view kRefused = " .\"*+,;<=>?[]|";
  return name.find_first_of(kRefused) == std::string_view::npos;
}

}  // namespace dk
