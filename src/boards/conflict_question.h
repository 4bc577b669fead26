// The question about changes both the sysop and the mailbox made meanwhile, asked alike for
// the records of a user, address or BID database and for the lines of a board's list.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "db/browser_state.h"
#include "db/record_merge.h"
#include "platform/console.h"

namespace dk {

// The first few of the changes asked about are named; the rest are counted.
inline constexpr std::size_t kConflictsNamed = 3;

// Asks which version of the `count` changes both sides made to save: "Meine Fassung",
// "Fassung der Mailbox" or "Abbrechen" (none). `one` and `many` name what changed
// ("Datensatz", "Datensätze"), `named` lists the first few of them.
std::optional<ConflictChoice> AskWhichVersion(Console& con, BrowserState& state, std::size_t count,
                                              std::string_view one, std::string_view many,
                                              const std::string& named);

}  // namespace dk
