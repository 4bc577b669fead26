/*
 * Keeps, per record number, hashes of what the record held before its first write, so that a later
 * comparison needs no copy of the old bytes.
 */
#include "db/record_writes.h"

namespace dk {

std::uint64_t HashBytes(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

WrittenRecord WrittenRecordOf(std::string_view oldBytes, std::string_view oldKey) {
  return WrittenRecord{HashBytes(oldBytes), HashBytes(oldKey)};
}

void RecordWrites::Note(std::int64_t n, std::string_view oldBytes, std::string_view oldKey) {
  Note(n, WrittenRecordOf(oldBytes, oldKey));
}

void RecordWrites::Note(std::int64_t n, const WrittenRecord& old) {
  // try_emplace leaves an existing entry alone, which keeps the state before the first write.
  records_.try_emplace(n, old);
}

const WrittenRecord* RecordWrites::Find(std::int64_t n) const {
  auto it = records_.find(n);
  // The pointer holds until the record is forgotten or the notes are cleared.
  return it == records_.end() ? nullptr : &it->second;
}

}  // namespace dk
