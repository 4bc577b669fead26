// Whether the user the tool runs as may replace a file as the tool replaces the mailbox's
// files: the new file takes the old one's owner and group, which only root may give to
// another user and which no user may give to a group he is not in, and is made beside it,
// in a directory he must be able to write. Files that earlier runs as root left behind
// fail that once the tool runs as the mailbox's owner (process_identity.h). Root may do it
// all; on Windows nothing is looked at.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dk {

// Why the tool's user could not replace the file or make files in the directory, in code
// page 437; empty when he can, or when the name is not there.
std::string WhyNotReplaceable(std::string_view dosName);

// The same for everything below each of `dosRoots` (the roots included), each file and
// directory once however many roots reach it; symbolic links are not followed. `found` gets
// the DOS name and the reason.
void ForEachNotReplaceable(
    const std::vector<std::string>& dosRoots,
    const std::function<void(const std::string& dosName, const std::string& why)>& found);

}  // namespace dk
