#include "app/list_writer.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/cp437.h"
#include "text/codecs.h"
#include "text/text_helpers.h"

namespace dk {

namespace {

// Output gathered before it is written: a list of a million users would otherwise cost a
// write per field.
constexpr std::size_t kOutputChunk = 1 << 16;
constexpr std::int64_t kSecondsPerDay = 86400;

// What a byte asks of a field that holds it: nothing, "?" in its place (a control byte),
// quotes around the CSV field (a comma, a quote), its UTF-8 form (a byte from 128 on).
enum ByteClass : unsigned char { kPlain = 0, kControl = 1, kQuoted = 2, kHigh = 4 };
constexpr std::array<unsigned char, 256> kByteClass = [] {
  std::array<unsigned char, 256> table{};
  for (int c = 0; c < 0x20; ++c) table[static_cast<std::size_t>(c)] = kControl;
  table[0x7F] = kControl;
  table[','] = kQuoted;
  table['"'] = kQuoted;
  for (int c = 0x80; c < 0x100; ++c) table[static_cast<std::size_t>(c)] = kHigh;
  return table;
}();

bool IsControl(char c) {
  return kByteClass[static_cast<unsigned char>(c)] == kControl;
}

// The UTF-8 bytes of each code page 437 byte, put into the line as the fields are written:
// the output is not converted again as a whole. Code page 437 has nothing beyond U+FFFF.
struct Utf8Form {
  std::array<char, 4> bytes{};
  unsigned char length = 0;
};
constexpr std::size_t kLongestUtf8 = 3;
constexpr std::array<Utf8Form, 256> kUtf8 = [] {
  std::array<Utf8Form, 256> table{};
  for (std::size_t c = 0; c < 0x80; ++c) table[c] = {{static_cast<char>(c)}, 1};
  for (std::size_t c = 0x80; c < 0x100; ++c) {
    const char32_t cp = kCp437High[c - 0x80];
    if (cp < 0x800) {
      table[c] = {{static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))}, 2};
    } else {
      table[c] = {
          {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
           static_cast<char>(0x80 | (cp & 0x3F))},
          3};
    }
  }
  return table;
}();

// A byte of a field as it goes out: "?" for a control byte, else its UTF-8 form.
inline char* PutShown(char* at, char c) {
  const Utf8Form& form = kUtf8[static_cast<unsigned char>(IsControl(c) ? '?' : c)];
  std::memcpy(at, form.bytes.data(), 4);
  return at + form.length;
}

// The classes of all bytes of a text together.
inline unsigned char ClassesOf(std::string_view text) {
  unsigned char classes = kPlain;
  for (char c : text) classes |= kByteClass[static_cast<unsigned char>(c)];
  return classes;
}

// A field of a record's layout is looked at sixteen bytes at a time where the processor
// can (a list of a million users holds a hundred million bytes of text); elsewhere it takes
// TrimmedView's way. Each field's bytes give two masks, bit i for byte i: its NULs, and its
// bytes that need more than a copy (control bytes, commas and quotes, bytes from 128 on).
// A layout field looked at as a whole: at most 64 bytes, four pieces of 16.
constexpr int kLongestDirectText = 64;
constexpr int kPiece = 16;

#if defined(__SSE2__)
constexpr bool kDirectTexts = true;
struct ByteMasks {
  std::uint64_t nuls = 0;
  std::uint64_t special = 0;
};

// The masks of the 16 bytes at `bytes`, as bits `shift` to `shift + 15`.
inline void AddMasks(const char* bytes, int shift, ByteMasks& masks) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  auto mask = [](__m128i hits) {
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hits)));
  };
  // Taken as signed, the bytes below 0x20 and those from 0x80 on are less than 0x20.
  const __m128i lowOrHigh = _mm_cmplt_epi8(v, _mm_set1_epi8(0x20));
  const __m128i marks =
      _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(',')), _mm_cmpeq_epi8(v, _mm_set1_epi8('"')));
  const __m128i special =
      _mm_or_si128(_mm_or_si128(lowOrHigh, marks), _mm_cmpeq_epi8(v, _mm_set1_epi8(0x7F)));
  masks.nuls |= mask(_mm_cmpeq_epi8(v, _mm_setzero_si128())) << shift;
  masks.special |= mask(special) << shift;
}

// The masks of a layout field of `width` bytes in `pieces` of 16, all of them whatever the
// text's length, so that a line costs the same steps for every record. The bytes after the
// field count as NULs: the lowest bit of `nuls` is where TrimmedView's text ends, if it has
// no blanks to cut.
inline ByteMasks MasksOf(const char* bytes, int width, int pieces) {
  ByteMasks masks;
  for (int i = 0; i < pieces; ++i) AddMasks(bytes + kPiece * i, kPiece * i, masks);
  if (width < kLongestDirectText) masks.nuls |= ~std::uint64_t{0} << width;
  return masks;
}
#else
constexpr bool kDirectTexts = false;
#endif

inline bool IsFormula(std::string_view text) {
  return !text.empty() && (text[0] == '=' || text[0] == '+' || text[0] == '-' || text[0] == '@');
}

inline char* TwoDigits(char* at, char before, std::int64_t value) {
  *at++ = before;
  *at++ = static_cast<char>('0' + value / 10);
  *at++ = static_cast<char>('0' + value % 10);
  return at;
}

// The record files' numbers of four bytes, least significant first.
inline std::uint32_t FourBytes(const char* bytes) {
  if constexpr (std::endian::native == std::endian::little) {
    std::uint32_t number;
    std::memcpy(&number, bytes, 4);
    return number;
  } else {
    return static_cast<std::uint32_t>(BytesToNumber(std::string_view(bytes, 4)));
  }
}

// Most numbers of a user (bytes, counters of a new user) have one digit.
inline char* PutNumber(char* at, std::uint32_t value) {
  if (value < 10) {
    *at = static_cast<char>('0' + value);
    return at + 1;
  }
  return std::to_chars(at, at + 10, value).ptr;
}

char* CivilDay(char* at, std::int64_t day) {
  const CivilDate date = DateOfDay(day);
  at = std::to_chars(at, at + 20, date.year).ptr;
  return TwoDigits(TwoDigits(at, '-', date.month), '-', date.day);
}

// Whether TrimmedView keeps the bytes up to the NUL as they are: nothing before them, or
// no blank at their start and their end.
inline bool KeptUpToNul(const char* bytes, std::size_t nul) {
  return nul == 0 || (bytes[0] != ' ' && bytes[nul - 1] != ' ');
}

}  // namespace

char* DayTexts::Write(char* at, std::int64_t day) {
  if (day < 0 || day >= kTableDays) return CivilDay(at, day);
  if (table_.empty()) table_.resize(kTableDays);
  std::array<char, kTableWidth>& text = table_[static_cast<std::size_t>(day)];
  if (text[0] == '\0') CivilDay(text.data(), day);
  std::memcpy(at, text.data(), kTableWidth);
  return at + kTableWidth;
}

ListWriter::ListWriter(TextOutput& out, bool csv)
    : out_(out),
      csv_(csv),
      buffer_(2 * kOutputChunk, '\0'),
      at_(buffer_.data()),
      end_(buffer_.data() + buffer_.size()) {}

void ListWriter::Header(std::span<const RecordField> fields) {
  for (const RecordField& field : fields) Field(field.name);
  EndLine();
}

// The line is written through a cursor of its own, in room made once for the whole line:
// a million lines of 25 fields would otherwise look at the buffer's end before every field.
void ListWriter::Record(std::span<const RecordField> fields, const RecordFields& record) {
  const std::string_view bytes = record.record();
  if (fields.data() != plannedFields_ || bytes.size() != plannedLength_) Plan(fields, bytes.size());
  const char separator = csv_ ? ',' : '\t';
  char* at = Room(lineRoom_);
  for (std::size_t i = 0; i < steps_.size(); ++i) {
    const Step& step = steps_[i];
    if (i != 0) *at++ = separator;
    if (step.action == Step::kValue) [[unlikely]] {
      at_ = at;
      Value(fields[i], record.Value(static_cast<int>(i)));
      at = Room(lineRoom_);
    } else {
      at = Direct(step, bytes.data() + step.offset, record, at);
    }
  }
  if (csv_) *at++ = '\r';
  *at++ = '\n';
  at_ = at;
  if (Used() >= kOutputChunk) Flush();
}

void ListWriter::Flush() {
  if (Used() > 0) out_.WriteUtf8(std::string_view(buffer_.data(), Used()));
  at_ = buffer_.data();
}

// What a step puts into the line at most, its separator included: a text of `width` bytes
// in UTF-8 and in quotes, or its whole pieces.
std::size_t ListWriter::RoomOf(const Step& step) {
  constexpr std::size_t kNumber = 21;  // a sign and 20 digits
  switch (step.action) {
    case Step::kText:
      return 1 + std::max<std::size_t>(kPiece * static_cast<std::size_t>(step.pieces),
                                       kLongestUtf8 * static_cast<std::size_t>(step.width) + 4);
    case Step::kUserFlags:
      return 1 + kLongestUtf8 * kUserFlagCount + 4;
    case Step::kTextLength:
    case Step::kNumberByte:
    case Step::kNumberFour:
    case Step::kRecordNumber:
      return 1 + kNumber;
    case Step::kDateByte:
    case Step::kDateFour:
      return 1 + DayTexts::kLongest + 9;
    case Step::kValue:
      break;
  }
  return 1;  // the separator; a value makes its own room
}

void ListWriter::Plan(std::span<const RecordField> fields, std::size_t recordLength) {
  plannedFields_ = fields.data();
  plannedLength_ = recordLength;
  steps_.clear();
  lineRoom_ = 2;  // CR LF
  for (const RecordField& field : fields) {
    const FieldSource& source = field.source;
    const FieldRange range = source.range;
    const bool inside =
        range.width > 0 && static_cast<std::size_t>(range.offset + range.width) <= recordLength;
    const bool isDate = field.type == FieldType::kDate;
    Step step;
    switch (source.how) {
      case FieldSource::kText:
      case FieldSource::kLength:
        step.pieces = (range.width + kPiece - 1) / kPiece;
        if (kDirectTexts && inside && range.width <= kLongestDirectText &&
            static_cast<std::size_t>(range.offset + kPiece * step.pieces) <= recordLength) {
          step.action = source.how == FieldSource::kText ? Step::kText : Step::kTextLength;
          step.offset = range.offset;
          step.width = range.width;
        }
        break;
      case FieldSource::kByte:
        if (inside && source.first >= 1 && source.first <= range.width) {
          step.action = isDate ? Step::kDateByte : Step::kNumberByte;
          step.offset = range.offset + source.first - 1;
        }
        break;
      case FieldSource::kFourBytes:
        if (inside && source.first >= 1 && source.first + 3 <= range.width) {
          step.action = isDate ? Step::kDateFour : Step::kNumberFour;
          step.offset = range.offset + source.first - 1;
        }
        break;
      case FieldSource::kRecordNumber:
        if (field.type == FieldType::kNumber) step.action = Step::kRecordNumber;
        break;
      case FieldSource::kUserFlags:
        if (field.type == FieldType::kText) step.action = Step::kUserFlags;
        break;
      case FieldSource::kComputed:
        break;
    }
    // A text's number or date, or a length's date, takes its value's way.
    const bool writesText = step.action == Step::kText || step.action == Step::kUserFlags;
    if ((field.type == FieldType::kText) != writesText) step.action = Step::kValue;
    steps_.push_back(step);
    lineRoom_ += RoomOf(step);
  }
}

inline char* ListWriter::Direct(const Step& step, const char* bytes, const RecordFields& record,
                                char* at) {
  switch (step.action) {
    case Step::kText:
      return DirectText(step, bytes, at);
    case Step::kTextLength:
      return PutNumber(at, static_cast<std::uint32_t>(DirectTextLength(step, bytes)));
    case Step::kNumberByte:
      return PutNumber(at, static_cast<unsigned char>(bytes[0]));
    case Step::kDateByte:
      return PutDate(at, static_cast<unsigned char>(bytes[0]));
    case Step::kNumberFour:
      return PutNumber(at, FourBytes(bytes));
    case Step::kDateFour:
      return PutDate(at, FourBytes(bytes));
    case Step::kRecordNumber:
      return std::to_chars(at, at + 24, record.recordNumber()).ptr;
    case Step::kUserFlags:
      return UserFlags(record.record(), at);
    case Step::kValue:
      break;
  }
  return at;
}

// A user's flags as the field table gives them, without the way through their value.
inline char* ListWriter::UserFlags(std::string_view record, char* at) {
  static_assert(kUserFlagCount < kPiece);
  std::array<char, kPiece> flags{};
  PutUserFlags(record, flags.data());
  const std::string_view text(flags.data(), kUserFlagCount);
#if defined(__SSE2__)
  // Flags are digits as a rule: copied as a piece of 16 when none needs more.
  ByteMasks masks;
  AddMasks(flags.data(), 0, masks);
  if ((masks.special & ((std::uint64_t{1} << kUserFlagCount) - 1)) == 0 &&
      !(csv_ && IsFormula(text))) {
    std::memcpy(at, flags.data(), kPiece);
    return at + kUserFlagCount;
  }
#endif
  at_ = at;
  FieldBody(text);
  return at_;
}

#if defined(__SSE2__)

inline std::size_t ListWriter::DirectTextLength(const Step& step, const char* bytes) {
  if (bytes[0] == '\0') return 0;
  const auto nul =
      static_cast<std::size_t>(std::countr_zero(MasksOf(bytes, step.width, step.pieces).nuls));
  if (KeptUpToNul(bytes, nul)) return nul;
  return TrimmedView(std::string_view(bytes, static_cast<std::size_t>(step.width))).size();
}

// The text of a layout field as TrimmedView gives it, copied into the line in whole pieces
// when it needs neither quotes, nor "?", nor the guard of a formula, nor UTF-8 forms.
inline char* ListWriter::DirectText(const Step& step, const char* bytes, char* at) {
  // A field that starts with a NUL holds nothing; many of a user's fields are unused.
  if (bytes[0] == '\0') return at;
  const ByteMasks masks = MasksOf(bytes, step.width, step.pieces);
  const auto nul = static_cast<std::size_t>(std::countr_zero(masks.nuls));
  std::string_view text(bytes, nul);
  const std::uint64_t before = nul >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << nul) - 1;
  if (!KeptUpToNul(bytes, nul) || (masks.special & before) != 0 || (csv_ && IsFormula(text))) {
    if (!KeptUpToNul(bytes, nul))
      text = TrimmedView(std::string_view(bytes, static_cast<std::size_t>(step.width)));
    at_ = at;
    FieldBody(text);
    return at_;
  }
  for (int i = 0; i < step.pieces; ++i) std::memcpy(at + kPiece * i, bytes + kPiece * i, kPiece);
  return at + nul;
}
#else
inline std::size_t ListWriter::DirectTextLength(const Step&, const char*) {
  return 0;
}
inline char* ListWriter::DirectText(const Step&, const char*, char* at) {
  return at;
}
#endif

inline void ListWriter::Value(const RecordField& field, const FieldValue& value) {
  switch (field.type) {
    case FieldType::kText:
      FieldBody(value.text);
      break;
    case FieldType::kNumber: {
      char* at = Room(24);
      at_ = std::to_chars(at, at + 24, value.number).ptr;
      break;
    }
    case FieldType::kDate:
      at_ = PutDate(Room(DayTexts::kLongest + 9), value.number);
      break;
  }
}

inline void ListWriter::Field(std::string_view text) {
  Separate();
  FieldBody(text);
}

inline void ListWriter::FieldBody(std::string_view text) {
  const unsigned char classes = ClassesOf(text);
  if (csv_) {
    CsvField(text, classes);
  } else {
    Shown(text, classes);
  }
}

// "2024-01-31 23:59:59", the form --where takes dates in; nothing for a time of 0. The
// stamps of the record files are never negative.
inline char* ListWriter::PutDate(char* at, std::int64_t seconds) {
  if (seconds <= 0) return at;
  const std::int64_t time = seconds % kSecondsPerDay;
  at = days_.Write(at, seconds / kSecondsPerDay);
  at = TwoDigits(at, ' ', time / 3600);
  at = TwoDigits(at, ':', time / 60 % 60);
  return TwoDigits(at, ':', time % 60);
}

inline void ListWriter::EndLine() {
  if (csv_) Put('\r');
  Put('\n');
  first_ = true;
  if (Used() >= kOutputChunk) Flush();
}

void ListWriter::MakeRoom(std::size_t bytes) {
  Flush();
  if (buffer_.size() < bytes) buffer_.resize(bytes);
  at_ = buffer_.data();
  end_ = buffer_.data() + buffer_.size();
}

// Control bytes never reach a terminal or a file raw: each shows as "?".
inline void ListWriter::Shown(std::string_view text, unsigned char classes) {
  Append(text, classes);
}

// A text of plain ASCII goes over as it is; any other byte by byte.
inline void ListWriter::Append(std::string_view text, unsigned char classes) {
  if (text.empty()) return;  // an empty view may hold no pointer for memcpy
  if (!(classes & (kControl | kHigh))) {
    char* at = Room(text.size());
    std::memcpy(at, text.data(), text.size());
    at_ = at + text.size();
    return;
  }
  char* at = Room(kLongestUtf8 * text.size() + 1);
  for (char c : text) at = PutShown(at, c);
  at_ = at;
}

// RFC 4180: a field with a comma or a quote in quotes, its quotes doubled. A field that a
// spreadsheet would take for a formula starts with "'".
inline void ListWriter::CsvField(std::string_view text, unsigned char classes) {
  const bool formula = IsFormula(text);
  if (!(classes & kQuoted)) {
    if (formula) Put('\'');
    Append(text, classes);
    return;
  }
  char* at = Room(kLongestUtf8 * text.size() + 4);
  *at++ = '"';
  if (formula) *at++ = '\'';
  for (char c : text) {
    if (c == '"') *at++ = '"';
    at = PutShown(at, c);
  }
  *at++ = '"';
  at_ = at;
}

}  // namespace dk
