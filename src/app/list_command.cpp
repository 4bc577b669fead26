#include "app/list_command.h"

#include <array>
#include <charconv>
#include <optional>
#include <vector>

#include "app/command_help.h"
#include "app/mailbox_init.h"
#include "app/mailbox_owner.h"
#include "app/named_board.h"
#include "app/tool_config.h"
#include "db/mail_date.h"
#include "db/record_condition.h"
#include "db/record_fields.h"
#include "platform/dos_file.h"
#include "text/codecs.h"
#include "text/plain_name.h"
#include "ui/footer_notice.h"

namespace dk {

namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 2;
constexpr int kCannotStart = 2;
constexpr int kRefused = 2;
// Records read in one go, and output gathered before it is written.
constexpr std::int64_t kRunRecords = 4096;
constexpr std::size_t kOutputChunk = 1 << 16;

std::string_view TypeWord(FieldType type) {
  switch (type) {
    case FieldType::kText:
      return "Text";
    case FieldType::kNumber:
      return "Zahl";
    case FieldType::kDate:
      return "Datum";
  }
  return "";
}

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

// The classes of all bytes of a text together: one look at each byte.
unsigned char ClassesOf(std::string_view text) {
  unsigned char classes = kPlain;
  for (char c : text) classes |= kByteClass[static_cast<unsigned char>(c)];
  return classes;
}

bool IsControl(char c) {
  return kByteClass[static_cast<unsigned char>(c)] == kControl;
}

// Lines for standard output, written in large pieces: a list of a million users would
// otherwise cost a write per field.
class ListWriter {
 public:
  ListWriter(TextOutput& out, bool csv) : out_(out), csv_(csv) { line_.reserve(2 * kOutputChunk); }
  ~ListWriter() { Flush(); }

  void Field(std::string_view text) {
    Separate();
    if (csv_) {
      CsvField(text);
    } else {
      Shown(text);
    }
  }
  void Number(std::int64_t value) {
    Separate();
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    line_.append(digits, end);
  }
  // "2024-01-31 23:59:59", the form --where takes dates in; nothing for a time of 0. The
  // stamps of the record files are never negative.
  void Date(std::int64_t seconds) {
    Separate();
    if (seconds <= 0) return;
    const std::int64_t time = seconds % kSecondsPerDay;
    const CivilDate date = DateOfDay(seconds / kSecondsPerDay);
    char text[40];
    char* at = std::to_chars(text, text + 20, date.year).ptr;
    at = TwoDigits(TwoDigits(at, '-', date.month), '-', date.day);
    at = TwoDigits(TwoDigits(TwoDigits(at, ' ', time / 3600), ':', time / 60 % 60), ':', time % 60);
    line_.append(text, at);
  }
  void EndLine() {
    line_ += csv_ ? "\r\n" : "\n";
    first_ = true;
    if (line_.size() >= kOutputChunk) Flush();
  }
  void Flush() {
    if (!line_.empty()) out_.Write(line_);
    line_.clear();
  }

 private:
  static constexpr std::int64_t kSecondsPerDay = 86400;

  static char* TwoDigits(char* at, char before, std::int64_t value) {
    *at++ = before;
    *at++ = static_cast<char>('0' + value / 10);
    *at++ = static_cast<char>('0' + value % 10);
    return at;
  }
  void Separate() {
    if (!first_) line_ += csv_ ? ',' : '\t';
    first_ = false;
  }
  // Control bytes never reach a terminal or a file raw: each shows as "?".
  void Shown(std::string_view text) { Append(text, ClassesOf(text) & kControl); }
  void Append(std::string_view text, bool withControls) {
    const std::size_t from = line_.size();
    line_.append(text);
    if (!withControls) return;
    for (std::size_t i = from; i < line_.size(); ++i)
      if (IsControl(line_[i])) line_[i] = '?';
  }
  // RFC 4180: a field with a comma or a quote in quotes, its quotes doubled. A field that
  // a spreadsheet would take for a formula starts with "'".
  void CsvField(std::string_view text) {
    const bool formula =
        !text.empty() && (text[0] == '=' || text[0] == '+' || text[0] == '-' || text[0] == '@');
    const unsigned char classes = ClassesOf(text);
    if (!(classes & kQuoted)) {
      if (formula) line_ += '\'';
      Append(text, classes & kControl);
      return;
    }
    line_ += '"';
    if (formula) line_ += '\'';
    for (char c : text) {
      if (c == '"') line_ += '"';
      line_ += IsControl(c) ? '?' : c;
    }
    line_ += '"';
  }

  TextOutput& out_;
  bool csv_;
  bool first_ = true;
  std::string line_;
};

void WriteRecord(ListWriter& writer, std::span<const RecordField> fields,
                 const RecordFields& record) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const FieldValue value = record.Value(static_cast<int>(i));
    switch (fields[i].type) {
      case FieldType::kText:
        writer.Field(value.text);
        break;
      case FieldType::kNumber:
        writer.Number(value.number);
        break;
      case FieldType::kDate:
        writer.Date(value.number);
        break;
    }
  }
  writer.EndLine();
}

void WriteHeader(ListWriter& writer, std::span<const RecordField> fields) {
  for (const RecordField& field : fields) writer.Field(field.name);
  writer.EndLine();
}

void WriteFieldNames(TextOutput& out, DatabaseKind kind) {
  for (const RecordField& field : RecordFieldsOf(kind)) {
    std::string name(field.name);
    name.resize(std::max<std::size_t>(name.size() + 1, 12), ' ');
    std::string type(TypeWord(field.type));
    type.resize(7, ' ');
    out.WriteLine(name + type + std::string(field.label));
  }
}

// The records of a record file from record 2 on, as the browser shows them.
int ListRecordFile(const ToolConfig& config, DatabaseKind kind, const RecordSelection& selection,
                   ListWriter& writer, TextOutput& err) {
  const std::string name = config.mailboxPath + SystemFileName(kind);
  RecordFile file;
  std::string why;
  if (!file.Open(name, RecordLength(kind), false, &why)) {
    err.WriteLine(WithReason("depotkeeper list: " + name + " nicht lesbar", why));
    return kFailed;
  }
  const std::span<const RecordField> fields = RecordFieldsOf(kind);
  const std::int64_t count = file.Count();
  const auto length = static_cast<std::size_t>(RecordLength(kind));
  RecordFields record(kind);
  std::string run;
  for (std::int64_t first = 2; first <= count; first += kRunRecords) {
    const std::int64_t n = std::min(kRunRecords, count - first + 1);
    (void)file.ReadRun(first, n, run);  // a file cut short meanwhile reads as NULs
    for (std::int64_t i = 0; i < n; ++i) {
      record.Read(std::string_view(run).substr(static_cast<std::size_t>(i) * length, length),
                  first + i);
      if (selection.Takes(record)) WriteRecord(writer, fields, record);
    }
  }
  return 0;
}

// The mails of a board's LIST.QDV, numbered as the browser numbers them.
int ListBoard(const NamedBoard& board, const RecordSelection& selection, ListWriter& writer,
              TextOutput& err) {
  std::string list;
  std::string why;
  if (!ReadWholeFile(board.directory + "\\LIST.QDV", list, FileRole::kMailbox, &why)) {
    err.WriteLine(WithReason("depotkeeper list: " + board.directory + ": keine LIST.QDV", why));
    return kFailed;
  }
  // The mail file's name comes from the list: only a plain name inside the board is read.
  auto mailDate = [&](std::string_view file) -> std::int64_t {
    return IsPlainName(file) ? MailDate(board.directory + "\\" + std::string(file)) : 0;
  };
  RecordFields record(board.kind, ListContext{}, mailDate);
  const std::span<const RecordField> fields = RecordFieldsOf(board.kind);
  const std::size_t length = list_record::kLength;
  for (std::size_t at = 0; at + length <= list.size(); at += length) {
    record.Read(std::string_view(list).substr(at, length),
                static_cast<std::int64_t>(at / length) + 1);
    if (selection.Takes(record)) WriteRecord(writer, fields, record);
  }
  return 0;
}

int CannotStart(TextOutput& err, const std::string& why, int status) {
  err.WriteLine("depotkeeper list: " + why);
  return status;
}

}  // namespace

int RunListCommand(const CommandLine& line, Clock& clock, TextOutput& out, TextOutput& err) {
  const std::string& kindWord = line.operands[0];
  const std::optional<DatabaseKind> fileKind = NamedRecordFile(kindWord);
  // A board's kind is known once it is found; both kinds of mail have the same fields.
  const DatabaseKind fieldKind = fileKind.value_or(DatabaseKind::kUserMail);
  if (line.fieldNames) {
    WriteFieldNames(out, fieldKind);
    return 0;
  }
  std::string why;
  const std::optional<RecordSelection> selection =
      ParseSelection(fieldKind, line.conditions, DayOf(clock.Now()), &why);
  if (!selection) {
    err.Write(UsageText(why));
    return kUsage;
  }

  // The settings and every relative name are taken from the directory, as for check.
  if (line.operands.size() > 1 && !ChangeDirectory(line.operands[1]))
    return CannotStart(err, "Verzeichnis " + line.operands[1] + " nicht gefunden", kFailed);
  if (!FileExists(kToolConfigFile))
    return CannotStart(err, std::string(kToolConfigFile) + " nicht gefunden", kFailed);
  ToolConfig config;
  HeldFile configFile;
  const OwnerStart start = StartOnMailbox(config, configFile);
  if (!start.refusal.empty()) return CannotStart(err, start.refusal, kCannotStart);

  if (fileKind) {
    ListWriter writer(out, line.csv);
    if (line.csv) WriteHeader(writer, RecordFieldsOf(fieldKind));
    return ListRecordFile(config, *fileKind, *selection, writer, err);
  }
  MailboxInit init;
  if (!ReadMailboxInit(config, init))
    return CannotStart(err, "Systemdateien der Mailbox nicht gefunden", kFailed);
  std::string_view refusal;
  const std::optional<NamedBoard> board = FindBoardInTrees(init, kindWord, &refusal);
  if (refusal == kOutsideBoardTrees)
    return CannotStart(err, kindWord + ": " + std::string(refusal) + ", nicht aufgelistet",
                       kRefused);
  if (!board) return CannotStart(err, kindWord + ": " + std::string(refusal), kFailed);
  ListWriter writer(out, line.csv);
  if (line.csv) WriteHeader(writer, RecordFieldsOf(fieldKind));
  return ListBoard(*board, *selection, writer, err);
}

}  // namespace dk
