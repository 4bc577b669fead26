// Looking at every record of the open database in turn, as the search, the marking of all
// records and the statistics do. The records come through a buffer of many records, so a
// long loop costs one read of the file per buffer rather than one per record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "db/browser_state.h"
#include "db/search_values.h"

namespace dk {

class RecordScan {
 public:
  explicit RecordScan(const BrowserState& state);

  // Reads record n (and its link record inside a trigger file) and decodes its search
  // values, which stay valid until the next call. Cheapest when n counts up by one. The
  // buffer is not refreshed by writes to the file, so the loops that use it only read.
  void ReadSearchValues(std::int64_t n, SearchValues& values);
  // The bytes of record n that its search values come from (see SearchedBytes), valid until
  // the next call.
  std::string_view SearchedBytes(std::int64_t n);
  // The bytes of record n, valid until the next call.
  std::string_view RecordBytes(std::int64_t n) { return Record(n); }

 private:
  std::string_view Record(std::int64_t n);
  std::string_view Slice(const std::string& run, int length, std::int64_t n) const;
  void Fill(std::int64_t n);

  const Database& db_;
  const ListContext context_;
  std::int64_t runLength_;  // records per buffer
  std::int64_t first_ = 0;  // record number of the buffer's first record, 0 = empty
  std::string records_;
  std::string links_;
};

}  // namespace dk
