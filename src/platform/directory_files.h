// One directory found once and listed, its files read by their listed names: for loops
// over every file of a board, where finding each file's path anew (the DOS name matched
// component by component) would cost more than reading it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/dos_file.h"
#include "platform/file_type.h"

namespace dk {

class DirectoryFiles {
 public:
  DirectoryFiles() = default;
  ~DirectoryFiles();
  DirectoryFiles(const DirectoryFiles&) = delete;
  DirectoryFiles& operator=(const DirectoryFiles&) = delete;

  // The directory of a DOS name (see dos_path.h). False when it cannot be listed.
  bool Open(std::string_view dosDirectory);
  // A sub-directory, by its index in the parent's listing.
  bool Open(const DirectoryFiles& parent, std::size_t index);

  // The bare names, in code page 437, in the file system's order.
  const std::vector<std::string>& names() const { return names_; }
  // The entry a DOS name inside the directory opens, as dos_path.h matches it: the exact
  // spelling first, else the first match without regard to case in name order.
  std::optional<std::size_t> Find(std::string_view name) const;

  bool IsDirectory(std::size_t index) const;
  // The entry itself, a symbolic link as a link; and what it leads to in the end (kMissing
  // for a link to nothing). Neither opens the entry.
  FileType TypeOf(std::size_t index) const;
  FileType TargetTypeOf(std::size_t index) const;
  // The first `limit` bytes of a regular file (all of it when shorter) and its length;
  // `role` kNamedByContent for a file a list row names (dos_file.h).
  bool ReadStart(std::size_t index, std::size_t limit, std::string& bytes, std::uint64_t& length,
                 FileRole role = FileRole::kMailbox, std::string* err = nullptr) const;
  bool ReadWhole(std::size_t index, std::string& bytes, FileRole role = FileRole::kMailbox,
                 std::string* err = nullptr) const;

 private:
  bool List(int fd);
  // The look-up tables of Find, made from names_; `order` holds the keys whose order
  // decides which of several names alike but for case is found.
  void IndexNames(const std::vector<std::string>& order);
  void ForgetListing();
  void Close();

  int fd_ = -1;
  std::vector<std::string> names_;
  std::vector<std::string> hostNames_;
  std::vector<unsigned char> types_;  // d_type of each entry; DT_UNKNOWN where not given
  std::unordered_map<std::string, std::size_t> exact_;
  std::unordered_map<std::string, std::size_t> folded_;  // upper-cased: first in name order
};

}  // namespace dk
