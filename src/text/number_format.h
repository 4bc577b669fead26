// Numbers as the screens and the tool's own text files write them, and the numeric value of
// a text as the settings, prompts and filters read it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dk {

// A sign position (a blank, or "-" for negative values), the digits and one trailing blank.
// Whole numbers never take an exponent form, however large.
std::string FormatNumber(double value);
// The digits alone, no blanks ("Decimal texts of numbers never carry a leading blank").
std::string DecimalText(double value);

// The digits in groups of three parted by points, as German texts write a count for the
// sysop to read ("15.691").
std::string GroupedDigits(std::uint64_t value);

// The decimal number at the start of a text (leading blanks skipped): an optional sign,
// digits, an optional point and fraction. 0 when the text does not start with a number; a
// number beyond the range of a double gives the largest one of its sign.
double NumericValue(std::string_view text);

}  // namespace dk
