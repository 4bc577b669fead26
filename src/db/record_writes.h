// Which records of a working file the sysop wrote in this opening, and what each held
// before his first write of it. A save compares that with the mailbox's file as it is now,
// to keep what the mailbox wrote meanwhile.
#pragma once

#include <cstdint>
#include <map>
#include <string_view>

namespace dk {

// A 64-bit FNV-1a hash: cheap enough to take of every record the sysop writes, and wide
// enough that two different records never meet in practice.
std::uint64_t HashBytes(std::string_view bytes);

// What a record held in the working copy before the sysop first wrote it.
struct WrittenRecord {
  std::uint64_t oldHash = 0;     // of the whole record
  std::uint64_t oldKeyHash = 0;  // of its key: the call, the BID, the mail file name
};

// The hashes of a record's bytes and of its key's bytes.
WrittenRecord WrittenRecordOf(std::string_view oldBytes, std::string_view oldKey);

class RecordWrites {
 public:
  // Notes record n before a write, with the bytes it holds then and the bytes of its key.
  // Only the first write of a record counts: later ones do not change what it held before.
  void Note(std::int64_t n, std::string_view oldBytes, std::string_view oldKey);
  void Note(std::int64_t n, const WrittenRecord& old);
  bool Wrote(std::int64_t n) const { return records_.count(n) != 0; }
  const WrittenRecord* Find(std::int64_t n) const;
  bool empty() const { return records_.empty(); }
  std::size_t size() const { return records_.size(); }
  void Clear() { records_.clear(); }
  // Record n counts as not written from now on.
  void Forget(std::int64_t n) { records_.erase(n); }
  // In ascending record number.
  const std::map<std::int64_t, WrittenRecord>& records() const { return records_; }

 private:
  std::map<std::int64_t, WrittenRecord> records_;
};

}  // namespace dk
