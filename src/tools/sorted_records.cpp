/*
 * Sorts record numbers while the records stay where they are in the block. OrderRecords builds the
 * list of numbers once, and SortedBlock then walks it, cutting one view per call out of the block
 * it owns.
 */
#include "tools/sorted_records.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "tools/folded_compare.h"

namespace dk {

namespace {

struct Entry {
  std::uint64_t key;
  std::size_t number;
};

}  // namespace

std::vector<std::size_t> OrderRecords(std::string_view block, std::size_t size) {
  // Size 0 gives no records instead of a division by zero, and an incomplete tail is left out: 10
  // bytes at size 4 are 2 records.
  const std::size_t count = size == 0 ? 0 : block.size() / size;
  auto record = [&](std::size_t number) { return block.substr(number * size, size); };
  // Listed from the last record back, so a stable sort leaves equal records reversed.
  std::vector<Entry> entries;
  entries.reserve(count);
  for (std::size_t i = count; i-- > 0;) entries.push_back({FoldedKey(record(i)), i});
  std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
    if (a.key != b.key) return a.key < b.key;
    return CompareFolded(record(a.number), record(b.number)) < 0;
  });
  std::vector<std::size_t> order;
  order.reserve(count);
  for (const Entry& e : entries) order.push_back(e.number);
  return order;
}

// order_ is computed from block_, since the parameter has been moved from by then; this needs
// block_ declared before order_.
SortedBlock::SortedBlock(std::string block, std::size_t size)
    : block_(std::move(block)), size_(size), order_(OrderRecords(block_, size)) {}

bool SortedBlock::Next(std::string_view& record) {
  if (next_ >= order_.size()) return false;
  record = std::string_view(block_).substr(order_[next_++] * size_, size_);
  return true;
}

}  // namespace dk
