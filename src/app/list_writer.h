// The lines of `depotkeeper list`: a record's fields separated by tabs, or as RFC 4180 CSV
// with a header line. Control bytes never reach a terminal or a file raw (each shows as
// "?"), and a CSV field that a spreadsheet would take for a formula starts with "'".
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "db/record_fields.h"
#include "platform/text_output.h"

namespace dk {

// "YYYY-MM-DD" of the days a list meets, each worked out once: a million users hold their
// times within a few thousand days.
class DayTexts {
 public:
  static constexpr std::size_t kLongest = 24;
  // Writes the day's text at `at` (kLongest bytes at most); returns its end.
  char* Write(char* at, std::int64_t day);

 private:
  // The days of four-byte stamps, whose years have four digits; days beyond are worked
  // out every time.
  static constexpr std::int64_t kTableDays = 1 << 16;
  static constexpr std::size_t kTableWidth = 10;
  std::vector<std::array<char, kTableWidth>> table_;
};

class ListWriter {
 public:
  ListWriter(TextOutput& out, bool csv);
  ~ListWriter() { Flush(); }
  ListWriter(const ListWriter&) = delete;
  ListWriter& operator=(const ListWriter&) = delete;

  // The CSV header line: the fields' names.
  void Header(std::span<const RecordField> fields);
  // The line of a record, its fields those of its kind (the same span for every record).
  void Record(std::span<const RecordField> fields, const RecordFields& record);
  void Flush();

 private:
  // How a field is put into the line: a field of the record's layout straight from the
  // record's bytes (a text read in whole pieces of 16 bytes, which lie within the record),
  // the record number and a user's flags from the record, any other through its value.
  struct Step {
    enum Action {
      kText,
      kTextLength,
      kNumberByte,
      kNumberFour,
      kDateByte,
      kDateFour,
      kRecordNumber,
      kUserFlags,
      kValue,
    };
    Action action = kValue;
    int offset = 0;  // of the bytes read
    int width = 0;   // of a text
    int pieces = 0;  // of 16 bytes that hold a text
  };

  void Plan(std::span<const RecordField> fields, std::size_t recordLength);
  static std::size_t RoomOf(const Step& step);
  // The direct steps write at `at` and return the end of what they wrote.
  char* Direct(const Step& step, const char* bytes, const RecordFields& record, char* at);
  char* DirectText(const Step& step, const char* bytes, char* at);
  static std::size_t DirectTextLength(const Step& step, const char* bytes);
  char* UserFlags(std::string_view record, char* at);
  char* PutDate(char* at, std::int64_t seconds);
  void Value(const RecordField& field, const FieldValue& value);

  void Field(std::string_view text);
  void FieldBody(std::string_view text);
  void EndLine();

  std::size_t Used() const { return static_cast<std::size_t>(at_ - buffer_.data()); }
  // Where `bytes` more can be put; what the buffer holds is written out first when they
  // would not fit.
  char*& Room(std::size_t bytes) {
    if (static_cast<std::size_t>(end_ - at_) < bytes) [[unlikely]]
      MakeRoom(bytes);
    return at_;
  }
  void MakeRoom(std::size_t bytes);
  void Put(char c) { *Room(1)++ = c; }
  void Separate() {
    if (!first_) Put(csv_ ? ',' : '\t');
    first_ = false;
  }
  void Shown(std::string_view text, unsigned char classes);
  void CsvField(std::string_view text, unsigned char classes);
  void Append(std::string_view text, unsigned char classes);

  TextOutput& out_;
  bool csv_;
  bool first_ = true;
  std::string buffer_;
  char* at_;
  char* end_;
  DayTexts days_;
  // The plan of the fields last written.
  const RecordField* plannedFields_ = nullptr;
  std::size_t plannedLength_ = 0;
  std::vector<Step> steps_;
  std::size_t lineRoom_ = 0;  // what a line of the plan's direct steps needs at most
};

}  // namespace dk
