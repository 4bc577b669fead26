// The mailbox's files of fixed-size records, known by their names.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace dk {

// The record size of a file the mailbox keeps in records (users.qdv 512, hadr2.qdv 256,
// bids2.qdv 34, a board's LIST.QDV 128), matched by the last component of the name without
// regard to case; the tool's working copies (2users.qdv) count as their file. None for any
// other name.
std::optional<std::uint64_t> KnownRecordSize(std::string_view name);

}  // namespace dk
