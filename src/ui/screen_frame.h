// The frame every full screen is drawn in.
#pragma once

#include "platform/console.h"

namespace dk {

// Grey on blue everywhere, a black work area on rows 5 to 19, lines on rows 4 and 20.
void DrawScreenFrame(Console& console);

}  // namespace dk
