// Whether the mailbox's user may replace a file as the tool replaces the mailbox's files:
// the new file takes the old one's owner and group, which only root may give to another
// user and which no user may give to a group he is not in, and is made beside it, in a
// directory he must be able to write. Started as root, the tool works as that user
// (process_identity.h), so files that earlier runs as root left in his tree cannot be
// saved. On Windows nothing is looked at.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dk {

struct ReplaceRightsScope {
  std::string ownerDirectory;      // whose owner is the mailbox's user (root: nothing found)
  std::vector<std::string> files;  // looked at one by one
  std::vector<std::string> trees;  // everything below, the roots included
};

// Calls `found` with the DOS name and the reason (code page 437) for each file the
// mailbox's user could not replace and each directory he could not make files in, each
// once however often the scope names it. Symbolic links are not followed; names that are
// not there are skipped. The user's groups are those of his passwd entry (without one, the
// directory's group alone), the directories' rights their permission bits.
void ForEachNotReplaceable(
    const ReplaceRightsScope& scope,
    const std::function<void(const std::string& dosName, const std::string& why)>& found);

}  // namespace dk
