// A condition on one field of a record ("lastlogin < 2024-01-01"), and whether a record
// meets it: what the command line's --where and the marking by condition select by.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "db/record_fields.h"
#include "platform/clock.h"

namespace dk {

enum class Comparison {
  kEqual,
  kNotEqual,
  kLess,
  kLessOrEqual,
  kGreater,
  kGreaterOrEqual,
  kContains,
  kStartsWith,
  kEmpty,
  kNotEmpty,
};

// The comparisons that fit a field of the type, in the order a choice offers them: the
// six orderings for every type, "enthält" and "beginnt mit" for texts only, "leer" and
// "nicht leer" for texts and dates.
std::vector<Comparison> ComparisonsFor(FieldType type);
// How a choice names it ("=", "<>", "≤", "enthält", ...), code page 437.
std::string_view ComparisonLabel(Comparison comparison);

// How a date is written: "2024-01-31" on the command line, "31.01.2024" in a dialog. A date
// may also be written "-N": today minus N days.
enum class DateStyle { kIso, kGerman };

// The field `empty` of the command line, which the field table has not: 1 for an empty
// slot (RecordFields::IsEmptySlot), 0 for every other record.
inline constexpr int kEmptySlotField = -1;

struct Condition {
  int field = 0;  // in RecordFieldsOf(kind), or kEmptySlotField
  Comparison comparison = Comparison::kEqual;
  std::string text;         // a text field's value, code page 437
  std::int64_t number = 0;  // a number, or a date as its day (DaysFromDate)
};

// Today's day, from the computer's clock, to which "-N" counts back.
std::int64_t DayOf(const LocalTime& now);

// The condition of field `field` of a kind, with `value` as the sysop wrote it. None when
// the comparison does not fit the field or the value is no number or date of the style;
// `err` says why.
std::optional<Condition> MakeCondition(DatabaseKind kind, int field, Comparison comparison,
                                       std::string_view value, DateStyle style, std::int64_t today,
                                       std::string* err);

// "FIELD OP VALUE" of the command line: a name of RecordFieldsOf(kind) or "empty", one of
// "= != < <= > >= ~" ("~" contains), and the value, with or without blanks between them.
// A text or date compared "=" with nothing is "leer", "!=" nothing is "nicht leer".
std::optional<Condition> ParseCondition(DatabaseKind kind, std::string_view text,
                                        std::int64_t today, std::string* err);

// Whether the record meets the condition. Texts compare with letters a to z taken without
// regard to case, as the search compares them. Dates compare by their day as the display
// shows it: "=" the same day, "<" before it, "<=" up to its end. A date of 0 is "leer":
// it meets only "leer" and "nicht leer", no comparison. An entry row meets no condition.
bool Matches(const Condition& condition, const RecordFields& record);
// Every one of them (true for none).
bool MatchesAll(std::span<const Condition> conditions, const RecordFields& record);
// Whether a condition looks at the field `empty`: the command line then leaves no empty
// slot out by itself.
bool SelectsByEmptySlot(std::span<const Condition> conditions);

// What the command line's --where select: the records that meet every condition, empty
// slots only when a condition names `empty`.
struct RecordSelection {
  std::vector<Condition> conditions;
  bool withEmptySlots = false;
  bool Takes(const RecordFields& record) const;
};

// The selection of the command line's conditions ("FIELD OP VALUE" each). None when one is
// no condition; `err` says which and why.
std::optional<RecordSelection> ParseSelection(DatabaseKind kind,
                                              const std::vector<std::string>& conditions,
                                              std::int64_t today, std::string* err);

}  // namespace dk
