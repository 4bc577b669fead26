#include "text/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace dk {

std::string DecimalText(double value) {
  if (value == std::floor(value) && std::fabs(value) < 9.0e18) {
    return std::to_string(static_cast<long long>(value));
  }
  // Room for every double in fixed notation: 309 digits before the point at the top, 324
  // places after it at the bottom.
  char buf[400];
  auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  return std::string(buf, result.ptr);
}

std::string FormatNumber(double value) {
  std::string digits = DecimalText(std::fabs(value));
  return (value < 0 ? "-" : " ") + digits + " ";
}

double NumericValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digitsStart = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  bool hadDigits = i > digitsStart;
  if (i < text.size() && text[i] == '.') {
    std::size_t f = i + 1;
    while (f < text.size() && text[f] >= '0' && text[f] <= '9') ++f;
    if (f > i + 1) hadDigits = true;
    i = f;
  }
  if (!hadDigits) return 0;
  std::string number(text.substr(start, i - start));
  if (number[0] == '+') number.erase(0, 1);
  // A number too large for a double reads as the largest one of its sign, not as infinity:
  // written back, that reads as itself again.
  const double value = std::strtod(number.c_str(), nullptr);
  if (std::isinf(value)) return std::copysign(std::numeric_limits<double>::max(), value);
  return value;
}

std::string GroupedDigits(std::uint64_t value) {
  const std::string digits = std::to_string(value);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += '.';
    grouped += digits[i];
  }
  return grouped;
}

}  // namespace dk
