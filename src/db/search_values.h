// The values of a record that the loops over a whole database compare and count: the
// search, the marking of all records and the user statistics. They are the RecordView
// values of the same names, decoded without copying them out of the record, since such a
// loop over a large user file spends most of its time decoding.
#pragma once

#include <cstdint>
#include <string_view>

#include "db/record_layout.h"
#include "db/record_view.h"

namespace dk {

struct SearchValues {
  SearchValues() = default;
  // The values may point into `row`; a copy would point into the original.
  SearchValues(const SearchValues&) = delete;
  SearchValues& operator=(const SearchValues&) = delete;

  // In the order the search looks at them.
  std::string_view callText;
  std::string_view nameText;
  std::string_view homeText;
  std::string_view promptText;
  std::string_view languageText;
  std::string_view titleText;
  std::string_view fileNameText;
  std::string_view bidText;
  std::string_view boardText;
  double markWeight = 0;

  RecordView row;  // the whole decode of a list row, which the values then point into
};

// Fills `values` as DecodeRecord fills the RecordView values of the same names. They point
// into `record` (or into values.row), so they are valid while the record bytes are.
void DecodeSearchValues(DatabaseKind kind, std::string_view record, std::int64_t recordNumber,
                        const ListContext& context, std::string_view linkRecord,
                        SearchValues& values);

// The bytes of a record that every search value of it is a piece of: a term that occurs
// nowhere in them (letters a to z compared without regard to case) occurs in no search
// value, so a search can pass the record over without decoding it.
std::string_view SearchedBytes(DatabaseKind kind, std::string_view record);

}  // namespace dk
