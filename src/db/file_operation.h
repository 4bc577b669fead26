// What a sort or an append did to a file of the mailbox directory, as the undo store keeps
// it (platform/undo_store.h): a sort replaces the whole file and keeps the file it replaced
// as its version; an append keeps no version, only a note of the bytes it added. Each says
// which bytes it wrote, by their place, length and hash, so that taking it back can tell
// whether the file still holds them as written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"

namespace dk {

// A hash of bytes cheap enough for a whole file of half a gigabyte: FNV-1a over words of
// eight bytes, the bytes of a last short word one by one. The same bytes give the same
// hash however they are split into calls of Add.
class ContentHash {
 public:
  void Add(std::string_view bytes);
  std::uint64_t value() const;

 private:
  std::uint64_t hash_ = 14695981039346656037ull;
  char pending_[8] = {};
  std::size_t pendingSize_ = 0;
};

enum class FileOperation {
  kSort,
  kAppend,
  kTakenBack,  // a sort, an append or an earlier taking back, taken back
};

// Bytes an operation wrote: `length` of them from `offset` on.
struct WrittenBytes {
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
  std::uint64_t hash = 0;  // ContentHash
  bool operator==(const WrittenBytes&) const = default;
};

struct FileManifest {
  FileOperation operation = FileOperation::kSort;
  LocalTime when;
  std::string file;                            // the file's name in capitals: "USERS.QDV"
  std::uint64_t recordSize = 0;                // a sort's or an append's record size; 0: text lines
  FileOperation undid = FileOperation::kSort;  // what a taking back took back
  // A sort and a taking back: the whole file, from offset 0. An append: each run of its
  // bytes, in the order written (the mailbox's own writes may lie between them).
  std::vector<WrittenBytes> written;
};

std::string FormatFileManifest(const FileManifest& manifest);
// False for a text that is no manifest of a sort, an append or their taking back.
bool ParseFileManifest(std::string_view text, FileManifest& manifest);

// One line for the sysop: "sort: Blöcke zu 512 Bytes sortiert", "append: 1.234 Bytes
// angehängt", "Zurücknahme von sort".
std::string FileManifestSummary(const FileManifest& manifest);
// "22.12.2026 14:30:05".
std::string FileManifestTime(const FileManifest& manifest);

// The whole file `dosName` as it is: length and hash. False when it cannot be read.
bool HashWholeFile(std::string_view dosName, WrittenBytes& whole);

}  // namespace dk
