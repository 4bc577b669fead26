/*
 * Prints the records of a record file, or the mails of a board, that meet the conditions.
 * RunListCommand first tries its word as a record file's name and looks for a board only when that
 * fails. The conditions are parsed before the directory changes, and the settings are read after
 * it, since their name is relative. Both listing functions then pass record after record through
 * one RecordFields to the selection, and what it takes goes to the ListWriter. Messages go to the
 * error output, so the list itself stays free of them.
 */
#include "app/list_command.h"

#include <optional>
#include <vector>

#include "app/command_help.h"
#include "app/list_writer.h"
#include "app/mailbox_init.h"
#include "app/mailbox_owner.h"
#include "app/named_board.h"
#include "app/tool_config.h"
#include "db/mail_date.h"
#include "db/record_condition.h"
#include "db/record_fields.h"
#include "platform/dos_file.h"
#include "text/plain_name.h"
#include "ui/footer_notice.h"

namespace dk {

namespace {

// Three of these share status 2, so a calling script tells a usage error from a refusal only by
// the message.
constexpr int kFailed = 1;
constexpr int kUsage = 2;
constexpr int kCannotStart = 2;
constexpr int kRefused = 2;
// Bytes of records read in one go: a run that stays in the processor's cache while its
// records are written out.
constexpr std::int64_t kRunBytes = 1 << 16;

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

void WriteFieldNames(TextOutput& out, DatabaseKind kind) {
  for (const RecordField& field : RecordFieldsOf(kind)) {
    std::string name(field.name);
    // At least one blank follows the name: 5 characters are padded to 12, while 12 become 13 and
    // push the type one column to the right.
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
  // With records of 1000 bytes a run holds 65 of them; the lower bound of 1 keeps the loop
  // advancing should a record be longer than kRunBytes.
  const std::int64_t runRecords = std::max<std::int64_t>(1, kRunBytes / RecordLength(kind));
  for (std::int64_t first = 2; first <= count; first += runRecords) {
    // The last run is cut to what is left: with 100 records and runs of 64, the runs are 2 to 65
    // and 66 to 100, the second with n = 35. A file of one record or none lists nothing.
    const std::int64_t n = std::min(runRecords, count - first + 1);
    (void)file.ReadRun(first, n, run);  // a file cut short meanwhile reads as NULs
    for (std::int64_t i = 0; i < n; ++i) {
      record.Read(std::string_view(run).substr(static_cast<std::size_t>(i) * length, length),
                  first + i);
      if (selection.Takes(record)) writer.Record(fields, record);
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
    // A date of 0 is written as an empty field.
    return IsPlainName(file) ? MailDate(board.directory + "\\" + std::string(file)) : 0;
  };
  RecordFields record(board.kind, ListContext{}, mailDate);
  const std::span<const RecordField> fields = RecordFieldsOf(board.kind);
  const std::size_t length = list_record::kLength;
  // Unlike the record files, a board's list counts from its first record, so offset 0 is number 1.
  // An incomplete record at the end is left out.
  for (std::size_t at = 0; at + length <= list.size(); at += length) {
    record.Read(std::string_view(list).substr(at, length),
                static_cast<std::int64_t>(at / length) + 1);
    if (selection.Takes(record)) writer.Record(fields, record);
  }
  return 0;
}

// Hands the status back so that a caller can report and return in one statement.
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
  // Answered before any directory or settings are touched, so the field names can be shown without
  // a mailbox.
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
  // Fills config, so it has to come before anything that uses the mailbox path.
  const OwnerStart start = StartOnMailbox(config, configFile);
  if (!start.refusal.empty()) return CannotStart(err, start.refusal, kCannotStart);

  if (fileKind) {
    ListWriter writer(out, line.csv);
    if (line.csv) writer.Header(RecordFieldsOf(fieldKind));
    return ListRecordFile(config, *fileKind, *selection, writer, err);
  }
  MailboxInit init;
  if (!ReadMailboxInit(config, init))
    return CannotStart(err, "Systemdateien der Mailbox nicht gefunden", kFailed);
  std::string_view refusal;
  const std::optional<NamedBoard> board = FindBoardInTrees(init, kindWord, &refusal);
  // Tested before the general case below, because a board outside the trees ends with 2 and one
  // not found with 1.
  if (refusal == kOutsideBoardTrees)
    return CannotStart(err, kindWord + ": " + std::string(refusal) + ", nicht aufgelistet",
                       kRefused);
  if (!board) return CannotStart(err, kindWord + ": " + std::string(refusal), kFailed);
  ListWriter writer(out, line.csv);
  if (line.csv) writer.Header(RecordFieldsOf(fieldKind));
  return ListBoard(*board, *selection, writer, err);
}

}  // namespace dk
