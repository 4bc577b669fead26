#include "db/record_fields.h"

#include <algorithm>

#include "platform/cp437.h"
#include "text/codecs.h"
#include "text/text_helpers.h"

namespace dk {

namespace {

FieldValue Text(std::string_view text) {
  return {text, 0};
}

FieldValue Number(std::int64_t number) {
  return {{}, number};
}

// A text of a list row: the list pads its fields with blanks, and a field of blanks only,
// which the decoding keeps as it is, holds nothing.
FieldValue RowText(std::string_view text) {
  return Text(text.find_first_not_of(' ') == std::string_view::npos ? std::string_view() : text);
}

FieldValue TextOf(const RecordFields& r, FieldRange field) {
  return Text(TrimmedView(FieldBytes(r.record(), field)));
}

// Byte `index` (from 1) of a field, 0 where the record is too short.
FieldValue ByteOf(const RecordFields& r, FieldRange field, int index) {
  const std::string_view bytes = FieldBytes(r.record(), field);
  if (static_cast<std::size_t>(index) > bytes.size()) return Number(0);
  return Number(static_cast<unsigned char>(bytes[static_cast<std::size_t>(index - 1)]));
}

// Four bytes of a field from byte `first` (from 1) on: a counter, or a time in seconds.
FieldValue FourBytesOf(const RecordFields& r, FieldRange field, int first) {
  const std::string_view bytes = FieldBytes(r.record(), field);
  if (static_cast<std::size_t>(first) > bytes.size()) return Number(0);
  return Number(BytesToNumber(bytes.substr(static_cast<std::size_t>(first - 1), 4)));
}

FieldValue LengthOf(const RecordFields& r, FieldRange field) {
  return Number(static_cast<std::int64_t>(TrimmedView(FieldBytes(r.record(), field)).size()));
}

FieldValue RecordNumber(const RecordFields& r) {
  return Number(r.recordNumber());
}

FieldValue ListNumber(const RecordFields& r) {
  return Number(r.listNumber());
}

namespace u = user_record;
namespace b = box_record;
namespace l = list_record;
using enum FieldType;

// The fields of the detail view's table, the flag line beside it, and the dates and
// counters below it, left column first.
constexpr RecordField kUserFields[] = {
    {"nr", "Nr.", kNumber, RecordNumber},
    {"call", "Rufzeichen", kText, [](const RecordFields& r) { return TextOf(r, u::kCall); }},
    {"name", "Name", kText, [](const RecordFields& r) { return TextOf(r, u::kName); }},
    {"home", "Home-BBS", kText, [](const RecordFields& r) { return TextOf(r, u::kHomeBbs); }},
    {"hometime", "Home-BBS-Zeit", kDate,
     [](const RecordFields& r) { return FourBytesOf(r, u::kHomeBbsTime, 1); }},
    {"prompt", "Prompt", kText, [](const RecordFields& r) { return TextOf(r, u::kPrompt); }},
    {"lang", "Land", kText, [](const RecordFields& r) { return TextOf(r, u::kLanguage); }},
    // Secrets stay out of every list: only their length, as on the screen.
    {"pwlen", "Passwortlänge"_cp, kNumber,
     [](const RecordFields& r) { return LengthOf(r, u::kPassword); }},
    {"logincmd", "LoginCMD", kText,
     [](const RecordFields& r) { return TextOf(r, u::kLoginCommand); }},
    {"ttypwlen", "TTY-Pwd-Länge"_cp, kNumber,
     [](const RecordFields& r) { return LengthOf(r, u::kTtyPassword); }},
    {"link", "Link", kText, [](const RecordFields& r) { return TextOf(r, u::kLink); }},
    {"ufwdlink", "UFWD-Link", kText, [](const RecordFields& r) { return TextOf(r, u::kUfwdLink); }},
    {"pwdtype", "PWD-Type", kNumber,
     [](const RecordFields& r) { return ByteOf(r, u::kPwdType, 1); }},
    {"fwdtimeout", "Fwdtimeout", kNumber,
     [](const RecordFields& r) { return ByteOf(r, u::kFwdTimeout, 1); }},
    {"newcall", "Newcall", kText, [](const RecordFields& r) { return TextOf(r, u::kNewcall); }},
    {"paclen", "PacLen", kNumber, [](const RecordFields& r) { return ByteOf(r, u::kPacLen, 1); }},
    {"flags", "Flags", kText, [](const RecordFields& r) { return Text(r.userFlags()); }},
    {"lastlogin", "Last login", kDate,
     [](const RecordFields& r) { return FourBytesOf(r, u::kTimes, 1); }},
    {"lastcheck", "Last check", kDate,
     [](const RecordFields& r) { return FourBytesOf(r, u::kTimes, 5); }},
    {"lastquit", "Last quit", kDate,
     [](const RecordFields& r) { return FourBytesOf(r, u::kTimes, 9); }},
    {"logins", "Logins", kNumber,
     [](const RecordFields& r) { return FourBytesOf(r, u::kCounters, 13); }},
    {"txmails", "TX mails", kNumber,
     [](const RecordFields& r) { return FourBytesOf(r, u::kCounters, 1); }},
    {"rxmails", "RX mails", kNumber,
     [](const RecordFields& r) { return FourBytesOf(r, u::kCounters, 5); }},
    {"readmails", "Read mails", kNumber,
     [](const RecordFields& r) { return FourBytesOf(r, u::kCounters, 9); }},
    {"bytes", "Bytes", kNumber,
     [](const RecordFields& r) { return FourBytesOf(r, u::kOptionsB, 5); }},
};

constexpr RecordField kBoxFields[] = {
    {"nr", "Nr.", kNumber, RecordNumber},
    {"address", "Mailbox", kText, [](const RecordFields& r) { return TextOf(r, b::kAddress); }},
    {"header", "Header", kText, [](const RecordFields& r) { return TextOf(r, b::kHeader); }},
    {"bid", "BID", kText, [](const RecordFields& r) { return TextOf(r, b::kBid); }},
    {"board", "Rubrik", kText, [](const RecordFields& r) { return TextOf(r, b::kBoard); }},
    {"user", "User", kText, [](const RecordFields& r) { return TextOf(r, b::kUser); }},
    {"lastlogin", "Last login", kDate,
     [](const RecordFields& r) { return FourBytesOf(r, b::kBoxCounters, 9); }},
    {"lastupdate", "Last update", kDate,
     [](const RecordFields& r) { return FourBytesOf(r, b::kUpdateInfo, 1); }},
    {"bulletins", "Bulletins", kNumber,
     [](const RecordFields& r) { return FourBytesOf(r, b::kBoxCounters, 1); }},
    {"usermails", "Usermails", kNumber,
     [](const RecordFields& r) { return FourBytesOf(r, b::kBoxCounters, 5); }},
};

constexpr RecordField kBidFields[] = {
    {"nr", "Nr.", kNumber, RecordNumber},
    {"bid", "BID", kText, [](const RecordFields& r) { return TextOf(r, bid_record::kBid); }},
    {"board", "Board", kText, [](const RecordFields& r) { return TextOf(r, bid_record::kBoard); }},
};

// The mail's detail view (sender, @, title, BID, file, bytes), the addressee after the
// sender, then the state and the date, which it does not show.
constexpr RecordField kMailFields[] = {
    {"nr", "Nr.", kNumber, ListNumber},
    {"from", "Von", kText, [](const RecordFields& r) { return RowText(r.decoded().callText); }},
    {"to", "An", kText, [](const RecordFields& r) { return RowText(r.decoded().boardText); }},
    {"at", "@", kText, [](const RecordFields& r) { return RowText(r.decoded().homeText); }},
    {"title", "Titel", kText, [](const RecordFields& r) { return RowText(r.decoded().titleText); }},
    {"bid", "BID", kText, [](const RecordFields& r) { return RowText(r.decoded().bidText); }},
    {"file", "Datei", kText,
     [](const RecordFields& r) { return RowText(r.decoded().fileNameText); }},
    {"bytes", "Bytes", kNumber, [](const RecordFields& r) { return Number(r.decoded().mailSize); }},
    {"state", "Status", kText,
     [](const RecordFields& r) { return RowText(TextOf(r, l::kState).text); }},
    {"date", "Datum", kDate, [](const RecordFields& r) { return Number(r.mailDate()); }},
};

// Word `index` (from 0) of a trigger line, whose words are separated by single blanks.
std::string_view WordOf(std::string_view line, int index) {
  for (int i = 0; i < index; ++i) {
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos) return {};
    line.remove_prefix(blank + 1);
  }
  return line.substr(0, line.find(' '));
}

// The board and the file of a user or info mail line ("BOARD/FILE SIZE REMAINDER"); none
// for a line without "/" in its first word (a THEBOX line).
std::string_view BoardOf(std::string_view line) {
  const std::string_view word = WordOf(line, 0);
  const std::size_t slash = word.find('/');
  return slash == std::string_view::npos ? std::string_view() : word.substr(0, slash);
}

std::string_view FileOf(std::string_view line) {
  const std::string_view word = WordOf(line, 0);
  const std::size_t slash = word.find('/');
  return slash == std::string_view::npos ? std::string_view() : word.substr(slash + 1);
}

// The size of a user or info mail line, 0 when its second word is no number.
std::int64_t SizeOf(std::string_view line) {
  if (BoardOf(line).empty()) return 0;
  const std::string_view word = WordOf(line, 1);
  if (word.empty() || word.size() > 15) return 0;
  std::int64_t size = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return 0;
    size = size * 10 + (c - '0');
  }
  return size;
}

constexpr RecordField kTriggerFields[] = {
    {"nr", "Nr.", kNumber, RecordNumber},
    {"board", "Board", kText, [](const RecordFields& r) { return Text(BoardOf(r.triggerLine())); }},
    {"file", "Datei", kText, [](const RecordFields& r) { return Text(FileOf(r.triggerLine())); }},
    {"size", "Größe"_cp, kNumber,
     [](const RecordFields& r) { return Number(SizeOf(r.triggerLine())); }},
    {"distributor", "Verteiler", kText,
     [](const RecordFields& r) { return Text(r.distributor()); }},
};

bool AllNul(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == '\0'; });
}

}  // namespace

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
  decodedValid_ = false;
  mailDate_.reset();
  userFlags_.reset();
}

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

bool RecordFields::IsEntryRow() const {
  return IsBoardTree(kind_) && recordNumber_ <= context_.boardLineCount;
}

FieldValue RecordFields::Value(int field) const {
  const std::span<const RecordField> fields = RecordFieldsOf(kind_);
  if (field < 0 || static_cast<std::size_t>(field) >= fields.size()) return {};
  return fields[static_cast<std::size_t>(field)].value(*this);
}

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
    mailDate_ = mailDateOf_ && decoded().isMail ? mailDateOf_(file) : 0;
  }
  return *mailDate_;
}

std::string_view RecordFields::triggerLine() const {
  if (kind_ != DatabaseKind::kTriggers || !trigger_.lineOf) return {};
  return trigger_.lineOf(recordNumber_);
}

std::string_view RecordFields::userFlags() const {
  if (!userFlags_) userFlags_ = UserFlagLine(record_);
  return *userFlags_;
}

}  // namespace dk
