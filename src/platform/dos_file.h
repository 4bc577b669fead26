// File operations on DOS names (see dos_path.h), on the real file system.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dk {

bool FileExists(std::string_view dosName);  // a file that can be opened for reading
bool IsDirectory(std::string_view dosName);
std::optional<std::uint64_t> FileLength(std::string_view dosName);
bool ReadWholeFile(std::string_view dosName, std::string& bytes);
// The first `limit` bytes of a file (all of it when shorter) and the whole file's length.
bool ReadFileStart(std::string_view dosName, std::size_t limit, std::string& bytes,
                   std::uint64_t& length);
bool DeleteFile(std::string_view dosName);
// Deletes files of one directory by name, finding the directory only once (a purge deletes
// thousands). Names are matched as DeleteFile matches them. Gives how many were deleted.
std::size_t DeleteFilesIn(std::string_view dosDirectory, const std::vector<std::string>& names);
// Renames over an existing target in one step.
bool RenameFile(std::string_view from, std::string_view to);
bool CreateDirectory(std::string_view dosName);
// Appends to the file, creating it when missing. When the bytes cannot all be written the
// file goes back to what it was.
bool AppendToFile(std::string_view dosName, std::string_view bytes);
// Bare names of the files and directories in a directory, in the file system's order.
bool ListDirectory(std::string_view dosName, std::vector<std::string>& names);

// Writes a whole file under a temporary name in the target's directory, flushes it to disk
// and renames it over the target, so the target is at every moment either the old file or
// the new one. Nothing is left behind when it fails.
class ReplacingWriter {
 public:
  ReplacingWriter() = default;
  ~ReplacingWriter();
  ReplacingWriter(const ReplacingWriter&) = delete;
  ReplacingWriter& operator=(const ReplacingWriter&) = delete;

  // `sync` false leaves the flush to disk to the system: for the tool's own scratch files.
  bool Open(std::string_view dosName, bool sync = true);
  bool Write(std::string_view bytes);
  // Flushes, syncs and renames over the target. False (and the target untouched) when any
  // write failed, or when `stillWanted` (asked right before the rename) says no.
  bool Commit(const std::function<bool()>& stillWanted = {});
  // Drops the temporary file; the target stays as it was.
  void Abandon();
  bool ok() const { return fd_ >= 0 && ok_; }

 private:
  bool Flush();
  int fd_ = -1;
  bool ok_ = false;
  bool sync_ = true;
  std::string target_;
  std::string temp_;
  std::string buffer_;
};

// Copies a file byte for byte under the name `to` (written under a temporary name and
// renamed, so `to` is never half-written). `sync` flushes the copy to disk first.
bool CopyFile(std::string_view from, std::string_view to, bool sync);

// Writes a whole file through ReplacingWriter.
bool ReplaceFile(std::string_view dosName, std::string_view bytes, bool sync = true);

// A file of fixed-length records, read and written by number (from 1).
class RecordFile {
 public:
  RecordFile() = default;
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  bool Open(std::string_view dosName, int recordLength, bool writable = true);
  void Close();
  bool is_open() const { return fd_ >= 0; }
  int recordLength() const { return length_; }
  // Whole records in the file (trailing bytes of a partial record do not count).
  std::int64_t Count() const;
  // Reads record n into `record` (recordLength bytes). A record that lies past the end, or
  // only partly inside the file, reads as far as the file goes with NULs after it, and the
  // result is false. Reading never changes the file.
  bool Read(std::int64_t n, std::string& record) const;
  // Reads `count` records from record n on into `records` in one go, for loops that look at
  // every record; the same rules as Read for records past the end.
  bool ReadRun(std::int64_t n, std::int64_t count, std::string& records) const;
  bool Write(std::int64_t n, std::string_view record);
  bool Sync();

 private:
  int fd_ = -1;
  int length_ = 0;
};

// A text file held in memory, read line by line with ReadTextLine.
struct TextInput {
  std::string data;
  std::size_t pos = 0;
  bool AtEnd() const { return pos >= data.size(); }
};
bool OpenTextFile(std::string_view dosName, TextInput& file);

}  // namespace dk
