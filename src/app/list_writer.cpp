#include "app/list_writer.h"

#include <bit>
#include <charconv>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "text/codecs.h"
#include "text/text_helpers.h"

namespace dk {

namespace {

// Output gathered before it is written: a list of a million users would otherwise cost a
// write per field.
constexpr std::size_t kOutputChunk = 1 << 16;
constexpr std::int64_t kSecondsPerDay = 86400;

// What a byte asks of a field that holds it: nothing, "?" in its place (a control byte),
// quotes around the CSV field (a comma, a quote).
enum ByteClass : unsigned char { kPlain = 0, kControl = 1, kQuoted = 2 };
constexpr std::array<unsigned char, 256> kByteClass = [] {
  std::array<unsigned char, 256> table{};
  for (int c = 0; c < 0x20; ++c) table[static_cast<std::size_t>(c)] = kControl;
  table[0x7F] = kControl;
  table[','] = kQuoted;
  table['"'] = kQuoted;
  return table;
}();

bool IsControl(char c) {
  return kByteClass[static_cast<unsigned char>(c)] == kControl;
}

// The classes of all bytes of a text together.
inline unsigned char ClassesOf(std::string_view text) {
  unsigned char classes = kPlain;
  for (char c : text) classes |= kByteClass[static_cast<unsigned char>(c)];
  return classes;
}

// A field of a record's layout is looked at sixteen bytes at a time where the processor
// can (a list of a million users holds a hundred million bytes of text); elsewhere it takes
// TrimmedView's way. Each field's bytes give three masks, bit i for byte i: its NULs, its
// control bytes, its commas and quotes.
// A layout field looked at as a whole: at most 64 bytes, four pieces of 16.
constexpr int kLongestDirectText = 64;
constexpr int kPiece = 16;

#if defined(__SSE2__)
constexpr bool kDirectTexts = true;
struct ByteMasks {
  std::uint64_t nuls = 0;
  std::uint64_t controls = 0;
  std::uint64_t quoted = 0;
};

// The masks of the 16 bytes at `bytes`, as bits `shift` to `shift + 15`.
inline void AddMasks(const char* bytes, int shift, ByteMasks& masks) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  auto mask = [](__m128i hits) {
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hits)));
  };
  // A byte up to 0x1F is its own minimum with 0x1F.
  const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(0x1F)), v);
  masks.nuls |= mask(_mm_cmpeq_epi8(v, _mm_setzero_si128())) << shift;
  masks.controls |= mask(_mm_or_si128(low, _mm_cmpeq_epi8(v, _mm_set1_epi8(0x7F)))) << shift;
  masks.quoted |= mask(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(',')),
                                    _mm_cmpeq_epi8(v, _mm_set1_epi8('"'))))
                  << shift;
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

void ListWriter::Record(std::span<const RecordField> fields, const RecordFields& record) {
  const std::string_view bytes = record.record();
  if (fields.data() != plannedFields_ || bytes.size() != plannedLength_) Plan(fields, bytes.size());
  for (std::size_t i = 0; i < steps_.size(); ++i) {
    if (steps_[i].action == Step::kValue) {
      Value(fields[i], record.Value(static_cast<int>(i)));
    } else {
      Direct(steps_[i], bytes.data() + steps_[i].offset);
    }
  }
  EndLine();
}

void ListWriter::Flush() {
  if (Used() > 0) out_.Write(std::string_view(buffer_.data(), Used()));
  at_ = buffer_.data();
}

void ListWriter::Plan(std::span<const RecordField> fields, std::size_t recordLength) {
  plannedFields_ = fields.data();
  plannedLength_ = recordLength;
  steps_.clear();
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
      case FieldSource::kComputed:
        break;
    }
    // A text's number or date, or a length's date, takes its value's way.
    if ((field.type == FieldType::kText) != (step.action == Step::kText))
      step.action = Step::kValue;
    steps_.push_back(step);
  }
}

inline void ListWriter::Direct(const Step& step, const char* bytes) {
  switch (step.action) {
    case Step::kText:
      DirectText(step, bytes);
      break;
    case Step::kTextLength:
      Number(static_cast<std::int64_t>(DirectTextLength(step, bytes)));
      break;
    case Step::kNumberByte:
      Number(static_cast<unsigned char>(bytes[0]));
      break;
    case Step::kDateByte:
      Date(static_cast<unsigned char>(bytes[0]));
      break;
    case Step::kNumberFour:
    case Step::kDateFour: {
      std::uint32_t number;
      if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&number, bytes, 4);
      } else {
        number = BytesToNumber(std::string_view(bytes, 4));
      }
      if (step.action == Step::kDateFour) {
        Date(number);
      } else {
        Number(number);
      }
      break;
    }
    case Step::kValue:
      break;
  }
}

#if defined(__SSE2__)

inline std::size_t ListWriter::DirectTextLength(const Step& step, const char* bytes) {
  const auto nul =
      static_cast<std::size_t>(std::countr_zero(MasksOf(bytes, step.width, step.pieces).nuls));
  if (KeptUpToNul(bytes, nul)) return nul;
  return TrimmedView(std::string_view(bytes, static_cast<std::size_t>(step.width))).size();
}

// The text of a layout field as TrimmedView gives it, copied into the line in whole pieces
// when it needs neither quotes, nor "?", nor the guard of a formula.
inline void ListWriter::DirectText(const Step& step, const char* bytes) {
  const ByteMasks masks = MasksOf(bytes, step.width, step.pieces);
  const auto nul = static_cast<std::size_t>(std::countr_zero(masks.nuls));
  if (!KeptUpToNul(bytes, nul)) {
    Field(TrimmedView(std::string_view(bytes, static_cast<std::size_t>(step.width))));
    return;
  }
  const std::string_view text(bytes, nul);
  const std::uint64_t before = nul >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << nul) - 1;
  if (((masks.controls | masks.quoted) & before) != 0 || (csv_ && IsFormula(text))) {
    Field(text);
    return;
  }
  Separate();
  char* at = Room(static_cast<std::size_t>(kPiece * step.pieces));
  for (int i = 0; i < step.pieces; ++i) std::memcpy(at + kPiece * i, bytes + kPiece * i, kPiece);
  at_ = at + nul;
}
#else
inline std::size_t ListWriter::DirectTextLength(const Step&, const char*) {
  return 0;
}
inline void ListWriter::DirectText(const Step&, const char*) {}
#endif

inline void ListWriter::Value(const RecordField& field, const FieldValue& value) {
  switch (field.type) {
    case FieldType::kText:
      Field(value.text);
      break;
    case FieldType::kNumber:
      Number(value.number);
      break;
    case FieldType::kDate:
      Date(value.number);
      break;
  }
}

inline void ListWriter::Field(std::string_view text) {
  Separate();
  const unsigned char classes = ClassesOf(text);
  if (csv_) {
    CsvField(text, classes);
  } else {
    Shown(text, classes);
  }
}

inline void ListWriter::Number(std::int64_t value) {
  Separate();
  char* at = Room(24);
  at_ = std::to_chars(at, at + 24, value).ptr;
}

// "2024-01-31 23:59:59", the form --where takes dates in; nothing for a time of 0. The
// stamps of the record files are never negative.
inline void ListWriter::Date(std::int64_t seconds) {
  Separate();
  if (seconds <= 0) return;
  const std::int64_t time = seconds % kSecondsPerDay;
  char* at = days_.Write(Room(DayTexts::kLongest + 9), seconds / kSecondsPerDay);
  at = TwoDigits(at, ' ', time / 3600);
  at = TwoDigits(at, ':', time / 60 % 60);
  at_ = TwoDigits(at, ':', time % 60);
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
  Append(text, classes & kControl);
}

inline void ListWriter::Append(std::string_view text, bool withControls) {
  char* at = Room(text.size());
  std::memcpy(at, text.data(), text.size());
  at_ = at + text.size();
  if (!withControls) return;
  for (; at < at_; ++at)
    if (IsControl(*at)) *at = '?';
}

// RFC 4180: a field with a comma or a quote in quotes, its quotes doubled. A field that a
// spreadsheet would take for a formula starts with "'".
inline void ListWriter::CsvField(std::string_view text, unsigned char classes) {
  const bool formula = IsFormula(text);
  if (!(classes & kQuoted)) {
    if (formula) Put('\'');
    Append(text, classes & kControl);
    return;
  }
  char* at = Room(2 * text.size() + 3);
  *at++ = '"';
  if (formula) *at++ = '\'';
  for (char c : text) {
    if (c == '"') *at++ = '"';
    *at++ = IsControl(c) ? '?' : c;
  }
  *at++ = '"';
  at_ = at;
}

}  // namespace dk
