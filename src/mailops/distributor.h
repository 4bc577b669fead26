// Whether a name is a distributor of the mailbox's forward definition file "fwd.qdv".
#pragma once

#include <string_view>

#include "platform/dos_file.h"

namespace dk {

// The file is read as blocks: a line whose first word is a call sign starts one. The name
// belongs to a block when the block line is the name itself or when a later line of the
// block has the name as one of its words. Lines before the first block count for nothing.
// The comparison is exact, case included.
bool IsDistributor(TextInput& definitions, std::string_view name);

}  // namespace dk
