// The names an exported mail must not take in the current directory, whatever it carries:
// the current directory is often the tool's own or the mailbox's.
#pragma once

#include <string_view>

namespace dk {

// DPKR.CFG; a file of the mailbox (every one ends in ".QDV": the system files, the lists,
// the trigger files, the working copies); a working file of the tool (dpkr*.tmp, import.tmp,
// sort.tmp, the notes *.dkn beside the working copies) or the tool itself (depotkeeper,
// depotkeeper.exe); a name beginning with a dot (the tool's temporaries, a shell's start
// files); a DOS device name (CON, NUL, COM1, ...). Compared without regard to case, and
// without the dots and blanks at the end that Windows drops from a name.
bool IsReservedExportName(std::string_view name);

}  // namespace dk
