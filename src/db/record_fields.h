// The decoded fields of each kind of record, by name, for selecting records by their
// values: the command line's list and erase, and the marking by condition. Each field has
// a name for the command line, a label for the screen and a kind that says how it compares.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "db/record_layout.h"
#include "db/record_view.h"
#include "text/codecs.h"
#include "text/text_helpers.h"

namespace dk {

enum class FieldType { kText, kNumber, kDate };

struct FieldValue {
  std::string_view text;    // a text field's decoded text (code page 437)
  std::int64_t number = 0;  // a number; a date's seconds as the display shows them, 0 none
};

class RecordFields;

// Where a field's value comes from. Most fields are one field of the record's layout, read
// as it stands; the list writes those straight from the record's bytes. The others are
// worked out from the record by a function of their own.
struct FieldSource {
  enum How {
    kText,       // the layout field's text (TrimmedView)
    kByte,       // byte `first` of the layout field
    kFourBytes,  // four bytes from byte `first` on, least significant first
    kLength,     // the length of the layout field's text (a secret shows only that)
    // Worked out by `computed`; the list writes these two itself.
    kRecordNumber,
    kUserFlags,
    kComputed,
  };
  How how = kComputed;
  FieldRange range{0, 0};
  int first = 1;  // from 1
  FieldValue (*computed)(const RecordFields&) = nullptr;
};

struct RecordField {
  std::string_view name;   // lower case, no blanks
  std::string_view label;  // as the screen names it, code page 437
  FieldType type;
  FieldSource source;
};

// Whether the field is worked out by its function rather than read from the layout.
constexpr bool IsComputed(const FieldSource& source) {
  return source.computed != nullptr;
}

// A layout field's value in a record's bytes (kText, kByte, kFourBytes and kLength alone):
// a list of a million records asks it for every field of every record.
inline FieldValue SourceValue(const FieldSource& source, std::string_view record) {
  const std::string_view bytes = FieldBytes(record, source.range);
  const auto first = static_cast<std::size_t>(source.first);
  switch (source.how) {
    case FieldSource::kText:
      return {TrimmedView(bytes), 0};
    case FieldSource::kByte:
      // 0 where the record is too short.
      return {{}, first > bytes.size() ? 0 : static_cast<unsigned char>(bytes[first - 1])};
    case FieldSource::kFourBytes:
      return {{}, first > bytes.size() ? 0 : BytesToNumber(bytes.substr(first - 1, 4))};
    case FieldSource::kLength:
      return {{}, static_cast<std::int64_t>(TrimmedView(bytes).size())};
    case FieldSource::kRecordNumber:
    case FieldSource::kUserFlags:
    case FieldSource::kComputed:
      break;
  }
  return {};
}

// The fields of a kind: the record number (a mail's number in its list) first, then the
// decoded fields in the order the detail view shows them. The rows of a trigger file have
// the fields of their trigger line: board, file, size, and the distributor of the file.
std::span<const RecordField> RecordFieldsOf(DatabaseKind kind);
// Where the named field stands in RecordFieldsOf(kind); none for an unknown name.
std::optional<int> FieldIndex(DatabaseKind kind, std::string_view name);

// Where the rows of an opened trigger file come from: the line of the trigger file each row
// (by its number) was made of, and the distributor the file is named after.
struct TriggerSource {
  std::function<std::string_view(std::int64_t row)> lineOf;
  std::string distributor;
};

// One record at a time, decoded as far as its fields are asked for.
class RecordFields {
 public:
  // Gives the date of the mail file of a board's list (by its name in the list), in
  // seconds as the display shows them; asked only when a mail's date is wanted.
  using MailDateOf = std::function<std::int64_t(std::string_view fileName)>;

  explicit RecordFields(DatabaseKind kind, const ListContext& context = {},
                        MailDateOf mailDate = {}, TriggerSource trigger = {});

  // Takes record `recordNumber` of the kind's file (inside a trigger file with its link
  // record). The values point into `record`, valid while its bytes are and until the next
  // Read.
  void Read(std::string_view record, std::int64_t recordNumber, std::string_view link = {});

  DatabaseKind kind() const { return kind_; }
  // A record as the erase leaves it: a slot of the record files all NUL where the erase
  // clears, an erased mail ("E").
  bool IsEmptySlot() const;
  // A row of the board entries at the top of a work list: no record of its own.
  bool IsEntryRow() const;
  FieldValue Value(int field) const;

  // For the field table's readers.
  std::string_view record() const { return record_; }
  std::int64_t recordNumber() const { return recordNumber_; }
  std::int64_t listNumber() const { return recordNumber_ - context_.boardLineCount; }
  const RecordView& decoded() const;
  std::int64_t mailDate() const;
  std::string_view userFlags() const;
  // The trigger line of a row of a trigger file; empty for every other record.
  std::string_view triggerLine() const;
  const std::string& distributor() const { return trigger_.distributor; }

 private:
  DatabaseKind kind_;
  ListContext context_;
  MailDateOf mailDateOf_;
  TriggerSource trigger_;
  std::string_view record_;
  std::string_view link_;
  std::int64_t recordNumber_ = 0;
  mutable bool decodedValid_ = false;
  mutable RecordView decoded_;
  mutable std::optional<std::int64_t> mailDate_;
  mutable bool userFlagsValid_ = false;
  mutable std::array<char, kUserFlagCount> userFlags_{};
};

}  // namespace dk
