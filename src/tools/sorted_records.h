// Records handed out one by one in the order of the record sort: ascending by
// CompareFolded, records that compare equal in the reverse of their order in the file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dk {

class SortedRecords {
 public:
  virtual ~SortedRecords() = default;
  // The next record; it stays valid until the next call. False when a read failed or
  // every record has been handed out.
  virtual bool Next(std::string_view& record) = 0;
};

// The record numbers (from 0) of a block of whole records of `size` bytes, in sort order.
std::vector<std::size_t> OrderRecords(std::string_view block, std::size_t size);

// A block of records held in memory.
class SortedBlock : public SortedRecords {
 public:
  SortedBlock(std::string block, std::size_t size);
  bool Next(std::string_view& record) override;

 private:
  std::string block_;
  std::size_t size_;
  std::vector<std::size_t> order_;
  std::size_t next_ = 0;
};

}  // namespace dk
