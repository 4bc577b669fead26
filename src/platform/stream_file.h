// Files read or written front to back in large blocks, for the tools that copy and sort
// whole files. Names are DOS names (see dos_path.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_stamp.h"

namespace dk {

// A regular file opened for reading.
class InputFile {
 public:
  InputFile() = default;
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // False (with the notice in `err`, see dos_file.h) for a name that is no regular file.
  bool Open(std::string_view dosName, std::string* err = nullptr);
  void Close();
  // The length when the file was opened.
  std::uint64_t length() const { return length_; }
  // The open file's stamp now (see file_stamp.h), whatever its name leads to meanwhile or
  // whoever may still look it up; none when it is not open.
  std::optional<FileStamp> Stamp() const;
  // Reads the next `size` bytes into `block`. False on a read error or when the file ends
  // before `size` bytes: the file is read by the length it had when opened.
  bool Read(std::string& block, std::size_t size);
  // Reads the next `size` bytes to `data`, with the same rules as Read.
  bool ReadInto(char* data, std::size_t size);
  // Nothing more to read: the file has not grown since it was read to its length.
  bool AtEnd();

 private:
  friend class ScratchFile;
  int fd_ = -1;
  std::uint64_t length_ = 0;
};

// A file written front to back through a buffer.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // A new empty working file of mode 0600; an old file of the name goes first, a symbolic
  // link or a name that is no file is refused (with the notice in `err`, see dos_file.h).
  [[nodiscard]] bool Create(std::string_view dosName, std::string* err = nullptr);
  // False once any write failed.
  [[nodiscard]] bool Write(std::string_view bytes);
  // Writes out the buffer and closes; with `sync` the data is on disk first. False when
  // any write, the sync or the close failed.
  [[nodiscard]] bool Finish(bool sync);
  // Closes without writing out the buffer.
  void Close();

 private:
  bool Flush();
  // Writes bytes straight to the file (Write and Flush buffer in front of it).
  bool WriteOut(std::string_view bytes);

  int fd_ = -1;
  bool ok_ = false;
  std::string buffer_;
};

// A file for data too large for memory, gone when closed, even when the program dies: on
// POSIX without a name in the current directory (or in the directory of `besideDosName`,
// on the disk of that file), on Windows in the temporary directory.
class ScratchFile {
 public:
  ScratchFile() = default;
  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  [[nodiscard]] bool Create(std::string_view besideDosName = {});
  // Adds at the end. False once any write failed.
  [[nodiscard]] bool Append(std::string_view bytes);
  // Adds the next `size` bytes of `in` at the end, inside the system where it can.
  [[nodiscard]] bool CopyFrom(InputFile& in, std::uint64_t size);
  // Reads `size` bytes from `offset` of what was appended so far.
  bool ReadAt(std::uint64_t offset, char* data, std::size_t size);

 private:
  bool Flush();

  int fd_ = -1;
  bool ok_ = false;
  std::string buffer_;
};

}  // namespace dk
