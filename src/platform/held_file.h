// A file of the tool's own held open from before the tool takes the mailbox owner's
// identity (process_identity.h): DPKR.CFG, which may belong to root. The settings dialog
// reads and saves it again through the same descriptor, which the new identity could not
// open. The descriptor does not pass to programs the tool starts.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/process_identity.h"

namespace dk {

class HeldFile {
 public:
  HeldFile() = default;
  ~HeldFile();
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  HeldFile(HeldFile&& other) noexcept { *this = std::move(other); }
  HeldFile& operator=(HeldFile&& other) noexcept {
    if (this == &other) return *this;
    Close();
    std::swap(fd_, other.fd_);
    std::swap(writable_, other.writable_);
    return *this;
  }

  // Opens an existing regular file for reading and, where its file system lets it, for
  // writing; never through a symbolic link, never a FIFO or a device. False when it is not
  // there (`err` empty) or is refused (`err` says why).
  bool Open(std::string_view dosName, std::string* err);
  void Close();
  bool is_open() const { return fd_ >= 0; }
  bool writable() const { return writable_; }
  std::optional<Ownership> ownership() const;

  // The whole file from its start.
  bool Read(std::string& bytes) const;
  // The whole file anew, in its place (owner and mode stay), put on disk. False when it is
  // not open for writing or a write failed.
  [[nodiscard]] bool Rewrite(std::string_view bytes);

 private:
  int fd_ = -1;
  bool writable_ = false;
};

}  // namespace dk
