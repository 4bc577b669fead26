// What the mailbox check found: one finding per fault, each naming its file, and how many
// files it read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dk {

struct Finding {
  std::string file;     // the DOS name as the tool shows it
  std::string problem;  // what is wrong with it
  // Findings of the same file after this one that were counted but not kept: a file can
  // be wrong in every row, and a report of millions of lines helps nobody.
  std::uint64_t more = 0;
  bool operator==(const Finding&) const = default;
};

// Told after each board directory, so a long check can show that it moves on.
class CheckProgress {
 public:
  virtual ~CheckProgress() = default;
  virtual void BoardChecked(std::uint64_t boards) = 0;
};

class CheckReport {
 public:
  // The findings kept of each file; the last kept one counts those that follow.
  static constexpr std::uint64_t kKeptPerFile = 20;

  explicit CheckReport(CheckProgress* progress = nullptr) : progress_(progress) {}

  // Control characters in either text show as "?". Past kKeptPerFile findings of a file
  // the finding is only counted.
  void Add(std::string file, std::string problem);
  void FileRead() { ++filesRead_; }
  void BoardChecked();

  const std::vector<Finding>& findings() const { return findings_; }
  // Every finding, those only counted too.
  std::uint64_t findingCount() const { return count_; }
  std::uint64_t filesRead() const { return filesRead_; }
  std::uint64_t boardsChecked() const { return boards_; }

 private:
  CheckProgress* progress_;
  std::vector<Finding> findings_;
  struct OfFile {
    std::uint64_t count = 0;
    std::size_t last = 0;  // the index of its last kept finding
  };
  std::unordered_map<std::string, OfFile> ofFile_;
  std::uint64_t count_ = 0;
  std::uint64_t filesRead_ = 0;
  std::uint64_t boards_ = 0;
};

}  // namespace dk
