// What the file system says of a file without reading it: which file it is, how long, and
// when it was last written. Equal stamps mean nobody wrote the file in between, as far as
// the file system's clock can tell (see the README on the window that leaves).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/clock.h"

namespace dk {

struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modifiedNs = 0;
  std::int64_t changedNs = 0;  // the inode's change time, which no program can set back
  bool operator==(const FileStamp&) const = default;
};

// None when the name is no regular file.
std::optional<FileStamp> StampOf(std::string_view dosName);

// When the file was last written, in local time, for telling the sysop. None when the
// name is no regular file.
std::optional<LocalTime> LastWrittenAt(std::string_view dosName);

// The stamp once the file system's clock has moved past the file's last write, so that any
// later write gives another stamp: two writes within one tick of that clock would
// otherwise leave the same time. Waits a few milliseconds at most, only for a file written
// just now.
std::optional<FileStamp> SettledStampOf(std::string_view dosName);

}  // namespace dk
