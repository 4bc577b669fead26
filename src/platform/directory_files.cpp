// The parts of DirectoryFiles alike on every system: the listing forgotten, a name found in
// it, and a whole file read by its ReadStart.
#include "platform/directory_files.h"

#include <algorithm>
#include <cstdint>

#include "platform/dos_path.h"

namespace dk {

DirectoryFiles::~DirectoryFiles() {
  Close();
}

void DirectoryFiles::ForgetListing() {
  names_.clear();
  hostNames_.clear();
  types_.clear();
  exact_.clear();
  folded_.clear();
}

void DirectoryFiles::IndexNames(const std::vector<std::string>& order) {
  std::vector<std::size_t> indexes(names_.size());
  for (std::size_t i = 0; i < indexes.size(); ++i) indexes[i] = i;
  std::sort(indexes.begin(), indexes.end(),
            [&](std::size_t a, std::size_t b) { return order[a] < order[b]; });
  for (std::size_t i : indexes) {
    exact_.emplace(names_[i], i);
    folded_.emplace(UpperAscii(names_[i]), i);
  }
}

std::optional<std::size_t> DirectoryFiles::Find(std::string_view name) const {
  if (auto it = exact_.find(std::string(name)); it != exact_.end()) return it->second;
  if (auto it = folded_.find(UpperAscii(name)); it != folded_.end()) return it->second;
  return std::nullopt;
}

bool DirectoryFiles::ReadWhole(std::size_t index, std::string& bytes, FileRole role,
                               std::string* err) const {
  std::uint64_t length = 0;
  return ReadStart(index, SIZE_MAX, bytes, length, role, err);
}

}  // namespace dk
