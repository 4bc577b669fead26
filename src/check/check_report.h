// What the mailbox check found: one finding per fault, each naming its file, and how many
// files it read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dk {

struct Finding {
  std::string file;     // the DOS name as the tool shows it
  std::string problem;  // what is wrong with it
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
  explicit CheckReport(CheckProgress* progress = nullptr) : progress_(progress) {}

  // Control characters in either text show as "?".
  void Add(std::string file, std::string problem);
  void FileRead() { ++filesRead_; }
  void BoardChecked();

  const std::vector<Finding>& findings() const { return findings_; }
  std::uint64_t filesRead() const { return filesRead_; }
  std::uint64_t boardsChecked() const { return boards_; }

 private:
  CheckProgress* progress_;
  std::vector<Finding> findings_;
  std::uint64_t filesRead_ = 0;
  std::uint64_t boards_ = 0;
};

}  // namespace dk
