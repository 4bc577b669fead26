// The "#BIN#" record of an AutoBIN mail: "#BIN#", the size, "#", the file name, LF, and
// NULs up to 80 bytes. The binary data follows the NULs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dk {

inline constexpr std::size_t kBinRecordLength = 80;

// Always 80 bytes with the LF and at least one NUL: a name too long for the record loses
// its front, which holds the path the export drops anyway.
std::string MakeBinRecord(std::uint32_t size, std::string_view fileName);

struct BinBody {
  std::string name;        // the "#BIN#" line's text after its last "#" or "\"
  std::size_t dataOffset;  // the first byte after the NULs
};

// Finds the first "#BIN#" in a mail file and the data after it. Nothing when the line has
// no LF or no NUL follows it.
std::optional<BinBody> FindBinBody(std::string_view mail);

}  // namespace dk
