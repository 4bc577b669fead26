// While the screen is drawn, whatever the program or a library writes to stderr would
// scribble over it. It waits in a hold file instead and comes out once the terminal is
// restored.
#pragma once

namespace dk {

// Starts holding back stderr, or goes on holding after a pause.
void HoldStderr();
// stderr goes to the real stream again for a while (another program has the terminal);
// what was held stays held.
void PauseStderrHold();
// The real stderr back, and everything held written to it. Safe inside a signal handler.
void ReleaseStderr();

}  // namespace dk
