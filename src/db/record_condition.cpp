/*
 * Turns a written condition into a Condition and tests records against it. Both ways in, the
 * command line's text and a field chosen by index, end in MakeCondition, which checks that
 * comparison and field type fit and parses the value once. Matches then only compares: texts with
 * folded letters, numbers as they are, dates by whole days. ParseSelection gathers several
 * conditions into a RecordSelection, whose Takes also decides about empty slots. Failures come
 * back as an empty optional, with the reason in `err` when the caller passes one.
 */
#include "db/record_condition.h"

#include <algorithm>
#include <array>

#include "platform/cp437.h"
#include "text/codecs.h"

namespace dk {

namespace {

using enum Comparison;

constexpr std::int64_t kSecondsPerDay = 86400;
// "-N" reaches back to 1970 at most; more digits are no date.
constexpr std::int64_t kLongestBack = 1000000;

struct Operator {
  std::string_view text;
  Comparison comparison;
};
// Two-character operators first, so "<=" is not taken for "<".
constexpr Operator kOperators[] = {
    {"<=", kLessOrEqual}, {">=", kGreaterOrEqual}, {"!=", kNotEqual}, {"=", kEqual},
    {"<", kLess},         {">", kGreater},         {"~", kContains},
};

// The name is checked before the field table is searched, so it means the empty slot test for
// every kind.
constexpr char kEmptyName[] = "empty";

bool IsOrdering(Comparison c) {
  return c == kEqual || c == kNotEqual || c == kLess || c == kLessOrEqual || c == kGreater ||
         c == kGreaterOrEqual;
}

// Asks the same list a choice is built from, so what is offered and what is accepted cannot drift
// apart.
bool Fits(FieldType type, Comparison comparison) {
  const std::vector<Comparison> fitting = ComparisonsFor(type);
  return std::find(fitting.begin(), fitting.end(), comparison) != fitting.end();
}

// The comparisons that are no ordering give false here; callers handle those they support
// beforehand.
template <typename T>
bool Ordered(Comparison comparison, const T& a, const T& b) {
  switch (comparison) {
    case kEqual:
      return a == b;
    case kNotEqual:
      return a != b;
    case kLess:
      return a < b;
    case kLessOrEqual:
      return a <= b;
    case kGreater:
      return a > b;
    case kGreaterOrEqual:
      return a >= b;
    default:
      return false;
  }
}

// Unsigned, so that bytes from 128 up sort after the ASCII letters whether or not char is signed.
// Only a to z are folded; the code page's umlauts keep their case.
unsigned char Folded(char c) {
  return static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 32 : c);
}

// -1, 0 or 1, the letters a to z taken as A to Z.
int FoldedCompare(std::string_view a, std::string_view b) {
  // The first differing byte decides. If one text is the start of the other, the shorter is less:
  // "AB" against "abc" gives -1.
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (Folded(a[i]) != Folded(b[i])) return Folded(a[i]) < Folded(b[i]) ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool FoldedStartsWith(std::string_view text, std::string_view start) {
  return text.size() >= start.size() && FoldedCompare(text.substr(0, start.size()), start) == 0;
}

bool FoldedContains(std::string_view text, std::string_view part) {
  if (part.empty()) return true;
  // Adding on the left side avoids an unsigned underflow when the part is longer than the text;
  // the loop then does not run.
  for (std::size_t at = 0; at + part.size() <= text.size(); ++at)
    if (FoldedStartsWith(text.substr(at), part)) return true;
  return false;
}

bool TextMatches(const Condition& c, std::string_view text) {
  switch (c.comparison) {
    case kContains:
      return FoldedContains(text, c.text);
    case kStartsWith:
      return FoldedStartsWith(text, c.text);
    case kEmpty:
      return text.empty();
    case kNotEmpty:
      return !text.empty();
    default:
      // The three-way result compared with 0 gives every ordering: "abc" against "ABD" is -1, so
      // "<" and "!=" hold and "=" does not.
      return Ordered(c.comparison, FoldedCompare(text, c.text), 0);
  }
}

bool DateMatches(const Condition& c, std::int64_t seconds) {
  if (c.comparison == kEmpty) return seconds == 0;
  if (c.comparison == kNotEmpty) return seconds != 0;
  // Without this, a date of 0 would count as day 0 and meet every "<" with a later day.
  if (seconds == 0) return false;
  // Rounds down for times before 1970 as well: -1 second gives -86400 / 86400 = -1, the day
  // before, where plain division would give 0.
  const std::int64_t day =
      seconds >= 0 ? seconds / kSecondsPerDay : (seconds - kSecondsPerDay + 1) / kSecondsPerDay;
  return Ordered(c.comparison, day, c.number);
}

// Always returns false; `err` may be null when the caller wants no reason.
bool Fail(std::string* err, std::string why) {
  if (err) *err = std::move(why);
  return false;
}

bool AllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A run of digits that fits comfortably into the value.
bool ParseDigits(std::string_view text, std::int64_t& value) {
  // At most 15 digits keeps the loop below far from the limit of 64 bits. Empty text is refused by
  // AllDigits.
  if (!AllDigits(text) || text.size() > 15) return false;
  value = 0;
  for (char c : text) value = value * 10 + (c - '0');
  return true;
}

// A lone "-" fails because no digits follow it, and a leading "+" is no digit.
bool ParseNumber(std::string_view text, std::int64_t& value) {
  const bool negative = text.starts_with('-');
  if (!ParseDigits(negative ? text.substr(1) : text, value)) return false;
  if (negative) value = -value;
  return true;
}

// The month's length is the distance between its first day and that of the next month, so leap
// years need no rule here: February 2024 gives 29. December looks to January of the next year.
bool RealDate(std::int64_t year, std::int64_t month, std::int64_t day) {
  if (month < 1 || month > 12 || day < 1) return false;
  const std::int64_t nextMonthYear = month == 12 ? year + 1 : year;
  const int nextMonth = month == 12 ? 1 : static_cast<int>(month) + 1;
  const std::int64_t length =
      DaysFromDate(nextMonthYear, nextMonth, 1) - DaysFromDate(year, static_cast<int>(month), 1);
  return day <= length;
}

// The three parts of a date between two separators; their digits are looked at after.
bool SplitDate(std::string_view text, char separator, std::array<std::string_view, 3>& parts) {
  for (std::size_t i = 0; i < 2; ++i) {
    const std::size_t at = text.find(separator);
    if (at == std::string_view::npos) return false;
    parts[i] = text.substr(0, at);
    text.remove_prefix(at + 1);
  }
  // A further separator stays in the last part, where the digit check refuses it.
  parts[2] = text;
  return true;
}

// Gives the day as a day number, the unit DateMatches compares in. `day` is set only on success.
bool ParseDate(std::string_view text, DateStyle style, std::int64_t today, std::int64_t& day) {
  // Tested before the style, so "-7" means today - 7 in both; no date of either style starts with
  // a minus.
  if (text.starts_with('-')) {
    std::int64_t back = 0;
    if (!ParseDigits(text.substr(1), back) || back > kLongestBack) return false;
    day = today - back;
    return true;
  }
  std::array<std::string_view, 3> parts;
  std::int64_t y = 0, m = 0, d = 0;
  // ISO parts must have exactly 4, 2 and 2 digits.
  if (style == DateStyle::kIso) {
    if (!SplitDate(text, '-', parts) || parts[0].size() != 4 || parts[1].size() != 2 ||
        parts[2].size() != 2 || !ParseDigits(parts[0], y) || !ParseDigits(parts[1], m) ||
        !ParseDigits(parts[2], d))
      return false;
  } else {
    // Day and month may have one digit here, so "1.2.2024" is the first of February. Empty parts
    // pass the length test but fail in ParseDigits.
    if (!SplitDate(text, '.', parts) || parts[0].size() > 2 || parts[1].size() > 2 ||
        parts[2].size() != 4 || !ParseDigits(parts[0], d) || !ParseDigits(parts[1], m) ||
        !ParseDigits(parts[2], y))
      return false;
  }
  if (!RealDate(y, m, d)) return false;
  day = DaysFromDate(y, static_cast<int>(m), static_cast<int>(d));
  return true;
}

std::string_view WithoutBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

}  // namespace

std::vector<Comparison> ComparisonsFor(FieldType type) {
  std::vector<Comparison> fitting = {kEqual,       kNotEqual, kLess,
                                     kLessOrEqual, kGreater,  kGreaterOrEqual};
  if (type == FieldType::kText) fitting.insert(fitting.end(), {kContains, kStartsWith});
  if (type != FieldType::kNumber) fitting.insert(fitting.end(), {kEmpty, kNotEmpty});
  return fitting;
}

std::string_view ComparisonLabel(Comparison comparison) {
  switch (comparison) {
    case kEqual:
      return "=";
    case kNotEqual:
      return "<>";
    case kLess:
      return "<";
    case kLessOrEqual:
      return "≤"_cp;
    case kGreater:
      return ">";
    case kGreaterOrEqual:
      return "≥"_cp;
    case kContains:
      return "enthält"_cp;
    case kStartsWith:
      return "beginnt mit";
    case kEmpty:
      return "leer";
    case kNotEmpty:
      return "nicht leer";
  }
  // Reached only by a value outside the enumeration.
  return "";
}

std::int64_t DayOf(const LocalTime& now) {
  return DaysFromDate(now.year, now.month, now.day);
}

std::optional<Condition> MakeCondition(DatabaseKind kind, int field, Comparison comparison,
                                       std::string_view value, DateStyle style, std::int64_t today,
                                       std::string* err) {
  const std::span<const RecordField> fields = RecordFieldsOf(kind);
  // This field is -1 and has no entry in the table, so each lookup below must ask for it first. It
  // is treated as a number.
  const bool emptySlot = field == kEmptySlotField;
  if (!emptySlot && (field < 0 || static_cast<std::size_t>(field) >= fields.size())) {
    Fail(err, "unbekanntes Feld");
    return std::nullopt;
  }
  const FieldType type =
      emptySlot ? FieldType::kNumber : fields[static_cast<std::size_t>(field)].type;
  const std::string_view name =
      emptySlot ? kEmptyName : fields[static_cast<std::size_t>(field)].name;
  if (!Fits(type, comparison)) {
    Fail(err, "\"" + std::string(ComparisonLabel(comparison)) + "\" passt nicht zum Feld " +
                  std::string(name));
    return std::nullopt;
  }
  Condition condition{field, comparison, {}, 0};
  // "leer" and "nicht leer" take no value, so for a date the text is not parsed and the number
  // stays 0.
  const bool needsValue = comparison != kEmpty && comparison != kNotEmpty;
  // Any text is a valid value for a text field, even an empty one. Number fields always need a
  // value, since no comparison without one fits them.
  if (type == FieldType::kText) {
    condition.text = std::string(value);
  } else if (type == FieldType::kNumber && !ParseNumber(value, condition.number)) {
    Fail(err, "keine Zahl: " + Quoted(value));
    return std::nullopt;
  } else if (type == FieldType::kDate && needsValue &&
             !ParseDate(value, style, today, condition.number)) {
    Fail(err, "kein Datum: " + Quoted(value) +
                  (style == DateStyle::kIso ? " (JJJJ-MM-TT oder -N)" : " (TT.MM.JJJJ oder -N)"));
    return std::nullopt;
  }
  return condition;
}

std::optional<Condition> ParseCondition(DatabaseKind kind, std::string_view text,
                                        std::int64_t today, std::string* err) {
  // The name ends at the first byte that is no small letter or digit, so "lastlogin<2024-01-01"
  // needs no blanks.
  std::size_t nameEnd = 0;
  while (nameEnd < text.size() && ((text[nameEnd] >= 'a' && text[nameEnd] <= 'z') ||
                                   (text[nameEnd] >= '0' && text[nameEnd] <= '9')))
    ++nameEnd;
  const std::string_view name = WithoutBlanks(text.substr(0, nameEnd));
  std::string_view rest = WithoutBlanks(text.substr(nameEnd));
  const Operator* found = nullptr;
  for (const Operator& op : kOperators) {
    if (rest.starts_with(op.text)) {
      found = &op;
      break;
    }
  }
  if (name.empty() || !found) {
    Fail(err, "keine Bedingung FELD OP WERT: " + Quoted(text));
    return std::nullopt;
  }
  const std::string_view value = WithoutBlanks(rest.substr(found->text.size()));
  std::optional<int> field = name == kEmptyName ? kEmptySlotField : FieldIndex(kind, name);
  if (!field) {
    Fail(err, "unbekanntes Feld " + std::string(name) + " (die Felder zeigt --fields)");
    return std::nullopt;
  }
  Comparison comparison = found->comparison;
  // The empty slot field is ruled out before the table is indexed with it.
  const bool textOrDate =
      *field != kEmptySlotField &&
      RecordFieldsOf(kind)[static_cast<std::size_t>(*field)].type != FieldType::kNumber;
  // Must be settled before MakeCondition, which would try to parse the missing value of a date:
  // "lastlogin =" becomes kEmpty and "lastlogin !=" becomes kNotEmpty. For a number the empty
  // value stays and is reported as no number.
  if (value.empty() && textOrDate && comparison == kEqual) comparison = kEmpty;
  if (value.empty() && textOrDate && comparison == kNotEqual) comparison = kNotEmpty;
  return MakeCondition(kind, *field, comparison, value, DateStyle::kIso, today, err);
}

bool Matches(const Condition& condition, const RecordFields& record) {
  if (record.IsEntryRow()) return false;
  // The slot's state is compared as 1 or 0, so "empty = 1" and "empty != 0" select the same
  // records.
  if (condition.field == kEmptySlotField)
    return Ordered(condition.comparison, std::int64_t{record.IsEmptySlot() ? 1 : 0},
                   condition.number);
  const std::span<const RecordField> fields = RecordFieldsOf(record.kind());
  // The field is checked against the record's own kind, which need not be the one the condition
  // was made for.
  if (condition.field < 0 || static_cast<std::size_t>(condition.field) >= fields.size())
    return false;
  // The field's value straight from the record where it lies there: a marking tests every
  // record of the file.
  const RecordField& field = fields[static_cast<std::size_t>(condition.field)];
  const FieldValue value = IsComputed(field.source) ? field.source.computed(record)
                                                    : SourceValue(field.source, record.record());
  switch (field.type) {
    case FieldType::kText:
      return TextMatches(condition, value.text);
    case FieldType::kNumber:
      return IsOrdering(condition.comparison) &&
             Ordered(condition.comparison, value.number, condition.number);
    case FieldType::kDate:
      return DateMatches(condition, value.number);
  }
  return false;
}

bool MatchesAll(std::span<const Condition> conditions, const RecordFields& record) {
  return std::all_of(conditions.begin(), conditions.end(),
                     [&](const Condition& c) { return Matches(c, record); });
}

bool SelectsByEmptySlot(std::span<const Condition> conditions) {
  return std::any_of(conditions.begin(), conditions.end(),
                     [](const Condition& c) { return c.field == kEmptySlotField; });
}

// Conditions are tested only after the slot rule. With `withEmptySlots` set, an empty slot still
// has to meet them, so "empty = 0" keeps it out.
bool RecordSelection::Takes(const RecordFields& record) const {
  if (record.IsEmptySlot() && !withEmptySlots) return false;
  return MatchesAll(conditions, record);
}

std::optional<RecordSelection> ParseSelection(DatabaseKind kind,
                                              const std::vector<std::string>& conditions,
                                              std::int64_t today, std::string* err) {
  RecordSelection selection;
  for (const std::string& text : conditions) {
    std::optional<Condition> condition = ParseCondition(kind, text, today, err);
    // The first text that is no condition ends the parsing, so `err` speaks of that one.
    if (!condition) return std::nullopt;
    selection.conditions.push_back(std::move(*condition));
  }
  // Needs the complete list, since any one of the conditions may name `empty`.
  selection.withEmptySlots = SelectsByEmptySlot(selection.conditions);
  return selection;
}

}  // namespace dk
