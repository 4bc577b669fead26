// Appending to a file that others append to at the same time: the mailbox adds list lines,
// trigger lines and records while the tool appends. Each piece goes to the end in one write,
// so a writer that appends as well (O_APPEND, a C library's mode "a") puts its pieces
// between the tool's, never inside one. A failed append takes back only the tool's own
// bytes, and only while nobody has written after them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dk {

// How the file is found and, when missing, made.
struct AppendPlace {
  // A new file takes the group and permission bits of this regular file (a new trigger file
  // those of another trigger file), or, with `noWiderThanModel`, at most the model's bits
  // as the creation mask allows them (as cp gives a copy the bits of its source).
  std::string_view model;
  bool noWiderThanModel = false;
  // The name came from a file's contents: a symbolic link in its place is refused.
  bool fromContent = false;
};

// What a take-back left in the file.
struct TakeBack {
  // Bytes of the tool's still in the file (whole pieces unless `torn`).
  std::uint64_t left = 0;
  // The last piece was written only in part and others wrote after it: it stays, torn.
  bool torn = false;
};

// An unbroken run of the tool's bytes in the file.
struct AppendedRun {
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
};

class AppendingFile {
 public:
  AppendingFile() = default;
  ~AppendingFile();
  AppendingFile(const AppendingFile&) = delete;
  AppendingFile& operator=(const AppendingFile&) = delete;

  // Opens an existing regular file (without waiting on a FIFO or a device) or makes a new
  // one; false (with the notice in `err`, see dos_file.h) for a name that is no regular file.
  bool Open(std::string_view dosName, const AppendPlace& place = {}, std::string* err = nullptr);
  // Writes `piece` at the end in one write. False when not all of it was written (a full
  // disk); the part that was written counts as the tool's.
  bool Append(std::string_view piece);
  // Removes the tool's bytes at the end of the file: those written since the last byte
  // anyone else wrote, and only when nobody wrote after them (looked at on the open file,
  // then cut at once). A file the open made is removed again when all of it goes.
  TakeBack TakeBackOwnBytes();
  // Closes; false when the system reports a failed write at the close.
  bool Close();

  std::uint64_t appended() const { return appended_; }
  // Where the tool's bytes are, in the order written: the pieces of others' writes fall
  // between the runs.
  const std::vector<AppendedRun>& runs() const { return runs_; }

 private:
  void Remember(std::uint64_t start, std::uint64_t written);

  int fd_ = -1;
  bool created_ = false;
  std::uint64_t appended_ = 0;  // all bytes written
  std::uint64_t runStart_ = 0;  // where the last unbroken run of the tool's bytes begins
  std::uint64_t runBytes_ = 0;
  std::uint64_t end_ = 0;  // where the tool's last byte ends
  bool lastTorn_ = false;
  std::vector<AppendedRun> runs_;
  std::string host_;
};

}  // namespace dk
