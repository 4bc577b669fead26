/*
 * Tables describe the fields of each kind of record, and a reader object turns a table index into
 * a value for the record it currently holds. FieldIndex maps a name to that index, Read points the
 * object at a record, and Value then either takes the bytes straight from the layout or calls the
 * field's function, which asks the object for what it needs. Decoding, mail date and user flags
 * are worked out on first request and kept until the next Read. Values are views, so the record's
 * bytes must outlive them.
 */
#include "db/record_fields.h"

#include <algorithm>

#include "platform/cp437.h"
#include "text/codecs.h"
#include "text/text_helpers.h"

namespace dk {

namespace {

// The view is passed on without a copy, so whatever it points into has to stay alive as long as
// the value is used.
FieldValue Text(std::string_view text) {
  return {text, 0};
}

FieldValue Number(std::int64_t number) {
  return {{}, number};
}

// A text of a list row: the list pads its fields with blanks, and a field of blanks only,
// which the decoding keeps as it is, holds nothing.
FieldValue RowText(std::string_view text) {
  // A view of blanks becomes an empty one, so a blank column compares equal to an empty text. Text
  // with at least one other character keeps its blanks.
  return Text(text.find_first_not_of(' ') == std::string_view::npos ? std::string_view() : text);
}

FieldValue TextOf(const RecordFields& r, FieldRange field) {
  return Text(TrimmedView(FieldBytes(r.record(), field)));
}

FieldValue RecordNumber(const RecordFields& r) {
  return Number(r.recordNumber());
}

// Counts from the first mail: with 3 entry rows on top, record 4 gives 1. Entry rows themselves
// come out as 0 or below.
FieldValue ListNumber(const RecordFields& r) {
  return Number(r.listNumber());
}

constexpr FieldSource Trimmed(FieldRange range) {
  return {FieldSource::kText, range, 1, nullptr};
}
// Byte positions count from 1 inside the field, as in the layout's comments, so a one-byte field
// is read with 1.
constexpr FieldSource Byte(FieldRange range, int first) {
  return {FieldSource::kByte, range, first, nullptr};
}
// Four(u::kCounters, 13) reads bytes 13 to 16 of a field at offset 231, which are record bytes 243
// to 246.
constexpr FieldSource Four(FieldRange range, int first) {
  return {FieldSource::kFourBytes, range, first, nullptr};
}
constexpr FieldSource Length(FieldRange range) {
  return {FieldSource::kLength, range, 1, nullptr};
}
// The function must not be null, because IsComputed recognises these fields by the pointer and not
// by `how`. The range is a dummy that goes unread here.
constexpr FieldSource Computed(FieldValue (*computed)(const RecordFields&),
                               FieldSource::How how = FieldSource::kComputed) {
  return {how, {0, 0}, 1, computed};
}

namespace u = user_record;
namespace b = box_record;
namespace l = list_record;
using enum FieldType;

// The fields of the detail view's table, the flag line beside it, and the dates and
// counters below it, left column first.
constexpr RecordField kUserFields[] = {
    {"nr", "Nr.", kNumber, Computed(RecordNumber, FieldSource::kRecordNumber)},
    {"call", "Rufzeichen", kText, Trimmed(u::kCall)},
    {"name", "Name", kText, Trimmed(u::kName)},
    {"home", "Home-BBS", kText, Trimmed(u::kHomeBbs)},
    {"hometime", "Home-BBS-Zeit", kDate, Four(u::kHomeBbsTime, 1)},
    {"prompt", "Prompt", kText, Trimmed(u::kPrompt)},
    {"lang", "Land", kText, Trimmed(u::kLanguage)},
    // Secrets stay out of every list: only their length, as on the screen.
    {"pwlen", "Passwortlänge"_cp, kNumber, Length(u::kPassword)},
    {"logincmd", "LoginCMD", kText, Trimmed(u::kLoginCommand)},
    {"ttypwlen", "TTY-Pwd-Länge"_cp, kNumber, Length(u::kTtyPassword)},
    {"link", "Link", kText, Trimmed(u::kLink)},
    {"ufwdlink", "UFWD-Link", kText, Trimmed(u::kUfwdLink)},
    {"pwdtype", "PWD-Type", kNumber, Byte(u::kPwdType, 1)},
    {"fwdtimeout", "Fwdtimeout", kNumber, Byte(u::kFwdTimeout, 1)},
    {"newcall", "Newcall", kText, Trimmed(u::kNewcall)},
    {"paclen", "PacLen", kNumber, Byte(u::kPacLen, 1)},
    {"flags", "Flags", kText,
     Computed([](const RecordFields& r) { return Text(r.userFlags()); }, FieldSource::kUserFlags)},
    {"lastlogin", "Last login", kDate, Four(u::kTimes, 1)},
    {"lastcheck", "Last check", kDate, Four(u::kTimes, 5)},
    {"lastquit", "Last quit", kDate, Four(u::kTimes, 9)},
    {"logins", "Logins", kNumber, Four(u::kCounters, 13)},
    {"txmails", "TX mails", kNumber, Four(u::kCounters, 1)},
    {"rxmails", "RX mails", kNumber, Four(u::kCounters, 5)},
    {"readmails", "Read mails", kNumber, Four(u::kCounters, 9)},
    {"bytes", "Bytes", kNumber, Four(u::kOptionsB, 5)},
};

// The counters field holds three numbers of four bytes each, hence the starts 1, 5 and 9; a start
// of 9 at offset 135 means record bytes 143 to 146.
constexpr RecordField kBoxFields[] = {
    {"nr", "Nr.", kNumber, Computed(RecordNumber, FieldSource::kRecordNumber)},
    {"address", "Mailbox", kText, Trimmed(b::kAddress)},
    {"header", "Header", kText, Trimmed(b::kHeader)},
    {"bid", "BID", kText, Trimmed(b::kBid)},
    {"board", "Rubrik", kText, Trimmed(b::kBoard)},
    {"user", "User", kText, Trimmed(b::kUser)},
    {"lastlogin", "Last login", kDate, Four(b::kBoxCounters, 9)},
    {"lastupdate", "Last update", kDate, Four(b::kUpdateInfo, 1)},
    {"bulletins", "Bulletins", kNumber, Four(b::kBoxCounters, 1)},
    {"usermails", "Usermails", kNumber, Four(b::kBoxCounters, 5)},
};

constexpr RecordField kBidFields[] = {
    {"nr", "Nr.", kNumber, Computed(RecordNumber, FieldSource::kRecordNumber)},
    {"bid", "BID", kText, Trimmed(bid_record::kBid)},
    {"board", "Board", kText, Trimmed(bid_record::kBoard)},
};

// The mail's detail view (sender, @, title, BID, file, bytes), the addressee after the
// sender, then the state and the date, which it does not show.
constexpr RecordField kMailFields[] = {
    {"nr", "Nr.", kNumber, Computed(ListNumber)},
    {"from", "Von", kText,
     Computed([](const RecordFields& r) { return RowText(r.decoded().callText); })},
    {"to", "An", kText,
     Computed([](const RecordFields& r) { return RowText(r.decoded().boardText); })},
    {"at", "@", kText,
     Computed([](const RecordFields& r) { return RowText(r.decoded().homeText); })},
    {"title", "Titel", kText,
     Computed([](const RecordFields& r) { return RowText(r.decoded().titleText); })},
    {"bid", "BID", kText,
     Computed([](const RecordFields& r) { return RowText(r.decoded().bidText); })},
    {"file", "Datei", kText,
     Computed([](const RecordFields& r) { return RowText(r.decoded().fileNameText); })},
    {"bytes", "Bytes", kNumber,
     Computed([](const RecordFields& r) { return Number(r.decoded().mailSize); })},
    {"state", "Status", kText,
     Computed([](const RecordFields& r) { return RowText(TextOf(r, l::kState).text); })},
    {"date", "Datum", kDate, Computed([](const RecordFields& r) { return Number(r.mailDate()); })},
};

// Word `index` (from 0) of a trigger line, whose words are separated by single blanks.
std::string_view WordOf(std::string_view line, int index) {
  // Each pass cuts off one word and the blank behind it. In "A/B 120 X", index 1 leaves "120 X",
  // from which the return takes "120". Two blanks in a row would count as an empty word between
  // them.
  for (int i = 0; i < index; ++i) {
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos) return {};
    line.remove_prefix(blank + 1);
  }
  // Without a further blank, find returns npos and substr takes the whole rest, so the last word
  // needs no case of its own.
  return line.substr(0, line.find(' '));
}

// The board and the file of a user or info mail line ("BOARD/FILE SIZE REMAINDER"); none
// for a line without "/" in its first word (a THEBOX line).
std::string_view BoardOf(std::string_view line) {
  const std::string_view word = WordOf(line, 0);
  const std::size_t slash = word.find('/');
  return slash == std::string_view::npos ? std::string_view() : word.substr(0, slash);
}

// The split is at the first slash, as in BoardOf, so "A/B/C" gives board "A" and file "B/C".
std::string_view FileOf(std::string_view line) {
  const std::string_view word = WordOf(line, 0);
  const std::size_t slash = word.find('/');
  return slash == std::string_view::npos ? std::string_view() : word.substr(slash + 1);
}

// The size of a user or info mail line, 0 when its second word is no number.
std::int64_t SizeOf(std::string_view line) {
  // A line without a board part has another layout, and its second word must not be taken for a
  // size.
  if (BoardOf(line).empty()) return 0;
  const std::string_view word = WordOf(line, 1);
  // At most 15 digits keep the sum below 10^15, so the multiplication further down cannot overflow
  // 64 bits.
  if (word.empty() || word.size() > 15) return 0;
  std::int64_t size = 0;
  for (char c : word) {
    // One character that is no digit, a sign included, voids the whole word, so "12K" gives 0 and
    // not 12.
    if (c < '0' || c > '9') return 0;
    size = size * 10 + (c - '0');
  }
  return size;
}

// Apart from the number, these values come from the TriggerSource and not from the row's own
// bytes. The lambdas capture nothing, which lets them convert to the plain function pointers a
// constexpr table can hold.
constexpr RecordField kTriggerFields[] = {
    {"nr", "Nr.", kNumber, Computed(RecordNumber, FieldSource::kRecordNumber)},
    {"board", "Board", kText,
     Computed([](const RecordFields& r) { return Text(BoardOf(r.triggerLine())); })},
    {"file", "Datei", kText,
     Computed([](const RecordFields& r) { return Text(FileOf(r.triggerLine())); })},
    {"size", "Größe"_cp, kNumber,
     Computed([](const RecordFields& r) { return Number(SizeOf(r.triggerLine())); })},
    {"distributor", "Verteiler", kText,
     Computed([](const RecordFields& r) { return Text(r.distributor()); })},
};

// True for an empty view as well, so a record too short to hold the field tested counts as
// cleared.
bool AllNul(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == '\0'; });
}

}  // namespace

// The spans refer to constant tables and stay valid for the whole run. Both mail kinds share one
// table, so an index found for one fits the other; between other kinds indexes must not be mixed.
std::span<const RecordField> RecordFieldsOf(DatabaseKind kind) {
  switch (kind) {
    case DatabaseKind::kUsers:
      return kUserFields;
    case DatabaseKind::kBoxes:
      return kBoxFields;
    case DatabaseKind::kBids:
      return kBidFields;
    case DatabaseKind::kUserMail:
    case DatabaseKind::kInfoMail:
      return kMailFields;
    case DatabaseKind::kTriggers:
      return kTriggerFields;
    default:
      return {};
  }
}

// The comparison is exact, so the caller has to pass the name in lower case as the tables spell
// it.
std::optional<int> FieldIndex(DatabaseKind kind, std::string_view name) {
  const std::span<const RecordField> fields = RecordFieldsOf(kind);
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (fields[i].name == name) return static_cast<int>(i);
  return std::nullopt;
}

RecordFields::RecordFields(DatabaseKind kind, const ListContext& context, MailDateOf mailDate,
                           TriggerSource trigger)
    : kind_(kind),
      context_(context),
      mailDateOf_(std::move(mailDate)),
      trigger_(std::move(trigger)) {}

void RecordFields::Read(std::string_view record, std::int64_t recordNumber, std::string_view link) {
  record_ = record;
  link_ = link;
  recordNumber_ = recordNumber;
  // The caches belong to the previous record. Without this reset, Value would mix that record's
  // decoded texts, date and flags with the new record's bytes.
  decodedValid_ = false;
  mailDate_.reset();
  userFlagsValid_ = false;
}

// Users and boxes are judged by the part the erase clears, 375 and 237 bytes; what lies behind it
// may still hold data. BIDs are judged by the whole record, and mails by their state letter, with
// entry rows excluded first because they are not mails.
bool RecordFields::IsEmptySlot() const {
  switch (kind_) {
    case DatabaseKind::kUsers:
      return AllNul(record_.substr(0, std::min<std::size_t>(record_.size(), u::kErasedLength)));
    case DatabaseKind::kBoxes:
      return AllNul(record_.substr(0, std::min<std::size_t>(record_.size(), b::kErasedLength)));
    case DatabaseKind::kBids:
      return AllNul(record_);
    case DatabaseKind::kUserMail:
    case DatabaseKind::kInfoMail:
      return !IsEntryRow() && FieldBytes(record_, l::kState) == "E";
    case DatabaseKind::kTriggers:
      // The erase clears the row's name: the save leaves its line out.
      return AllNul(FieldBytes(record_, l::kEntryName));
    default:
      return false;
  }
}

// Record numbers start at 1 and the entry rows come first: with a boardLineCount of 3, records 1
// to 3 are entries and 4 is not. System files have no such rows.
bool RecordFields::IsEntryRow() const {
  return IsBoardTree(kind_) && recordNumber_ <= context_.boardLineCount;
}

FieldValue RecordFields::Value(int field) const {
  const std::span<const RecordField> fields = RecordFieldsOf(kind_);
  // An index out of range, such as one taken from a longer table, gives an empty text and the
  // number 0.
  if (field < 0 || static_cast<std::size_t>(field) >= fields.size()) return {};
  const FieldSource& source = fields[static_cast<std::size_t>(field)].source;
  // Computed functions get this object and call its getters, so several of them share one
  // decoding. Layout fields skip decoding altogether, which keeps long lists fast.
  return IsComputed(source) ? source.computed(*this) : SourceValue(source, record_);
}

// One decoding serves all fields of a record. Although const, this fills mutable members, so one
// object must not be used from two threads at once. The result is overwritten when the next record
// is decoded.
const RecordView& RecordFields::decoded() const {
  if (!decodedValid_) {
    DecodeRecord(kind_, record_, recordNumber_, context_, link_, decoded_);
    decodedValid_ = true;
  }
  return decoded_;
}

std::int64_t RecordFields::mailDate() const {
  if (!mailDate_) {
    const std::string_view file = decoded().fileNameText;
    // The date is 0 for rows that are no mail and when no callback was given. That 0 is stored
    // too, so the callback runs at most once per record.
    mailDate_ = mailDateOf_ && decoded().isMail ? mailDateOf_(file) : 0;
  }
  return *mailDate_;
}

std::string_view RecordFields::triggerLine() const {
  // Calling an empty std::function would throw, so a missing source is answered with an empty
  // line, from which board, file and size come out empty or 0.
  if (kind_ != DatabaseKind::kTriggers || !trigger_.lineOf) return {};
  return trigger_.lineOf(recordNumber_);
}

// The view points into this object's own array, not into the record, so a later record's flags
// replace the characters under it.
std::string_view RecordFields::userFlags() const {
  if (!userFlagsValid_) PutUserFlags(record_, userFlags_.data());
  userFlagsValid_ = true;
  return {userFlags_.data(), userFlags_.size()};
}

}  // namespace dk
