// Whether a text has the shape of a station call sign, and which of the four shapes.
#pragma once

#include <string>

namespace dk {

// Upper-cases the text in place (letters a to z), whatever the result. Gives 0 when the
// text is not a call sign, otherwise its shape 1 to 4.
int ClassifyCallsign(std::string& text);

}  // namespace dk
