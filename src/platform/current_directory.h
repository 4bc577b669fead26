// The current directory as the export sees it: where mails are written, and whether the
// tool may write there.
#pragma once

#include <string>
#include <string_view>

namespace dk {

// The absolute path, in code page 437; "." when it cannot be told.
std::string CurrentDirectoryName();

// The host path of a DOS name as a shell names it: absolute, in code page 437.
std::string AbsoluteHostName(std::string_view dosName);

// Whether the tool's user (the effective one) may make files in the current directory.
bool MayWriteCurrentDirectory();

// The name of the tool's (effective) user, in code page 437; the number without a name.
std::string EffectiveUserName();

}  // namespace dk
