// Sorting records that do not fit in memory: the file is cut into runs that do, each run
// is sorted and kept in a scratch file, and the runs are merged while they are handed out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/stream_file.h"
#include "tools/sorted_records.h"

namespace dk {

class MergedRuns : public SortedRecords {
 public:
  // Reads `count` records of `size` bytes from `input` into runs of at most
  // `recordsPerRun` records each.
  bool Build(InputFile& input, std::uint64_t count, std::size_t size, std::uint64_t recordsPerRun);
  bool Next(std::string_view& record) override;

 private:
  struct Run {
    std::uint64_t offset;  // of its next unread record in the scratch file
    std::uint64_t left;    // records not yet read into the buffer
    std::string buffer;
    std::size_t position = 0;  // of the current record in the buffer
  };

  bool WriteRun(InputFile& input, std::uint64_t records);
  bool Refill(Run& run);
  std::string_view Current(const Run& run) const;
  // Moves a run to its next record; false when it has none left.
  bool Advance(Run& run);
  bool ComesLater(std::size_t a, std::size_t b) const;
  void PushRun(std::size_t run);
  std::size_t PopRun();

  ScratchFile scratch_;
  std::size_t size_ = 0;
  std::size_t bufferRecords_ = 1;
  std::vector<Run> runs_;
  std::vector<std::size_t> heap_;     // runs that still have records, the next one in front
  std::size_t handedOut_ = SIZE_MAX;  // run of the record handed out last
  bool failed_ = false;
};

}  // namespace dk
