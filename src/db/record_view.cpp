/*
 * Turns the raw bytes of one record into the texts, flags and numbers of a RecordView.
 * DecodeRecord starts from an empty view, picks the decoder by database kind and carries only the
 * detail values over, which DecodeDetail fills separately. Users, addresses and BIDs are cut from
 * fixed fields, while a list row is first sorted into entry row, mail or other row, because that
 * decides what its bytes mean. Byte positions passed to the small readers count from 1, and a
 * position past the end of a field reads as 0.
 */
#include "db/record_view.h"

#include <algorithm>

#include "db/record_layout.h"
#include "text/codecs.h"
#include "text/number_format.h"
#include "text/text_helpers.h"

namespace dk {

namespace {

std::string TextOf(std::string_view record, FieldRange field) {
  return Trimmed(FieldBytes(record, field));
}

// Byte `index` (from 1) of a field, 0 where the record is too short.
inline int ByteOf(std::string_view record, FieldRange field, int index) {
  std::string_view bytes = FieldBytes(record, field);
  if (index < 1 || static_cast<std::size_t>(index) > bytes.size()) return 0;
  return static_cast<unsigned char>(bytes[static_cast<std::size_t>(index - 1)]);
}

// Four bytes of a field starting at byte `first` (from 1), as an unsigned number.
std::uint32_t NumberOf(std::string_view record, FieldRange field, int first) {
  std::string_view bytes = FieldBytes(record, field);
  // substr throws when its start lies past the end, so a field cut off by a short record gives 0
  // instead. A field that ends within the four bytes passes on what is left.
  if (static_cast<std::size_t>(first) > bytes.size()) return 0;
  return BytesToNumber(bytes.substr(static_cast<std::size_t>(first - 1), 4));
}

std::string TimeOf(std::string_view record, FieldRange field, int first) {
  const std::uint32_t stamp = NumberOf(record, field, first);
  return SecondsToDate(stamp) + " " + SecondsToClock(stamp);
}

std::string Decimal(std::int64_t value) {
  return DecimalText(static_cast<double>(value));
}

// The digit a flag byte shows as: the character 48 codes above its value.
char FlagDigit(int value) {
  // The value is not limited to one digit: 1 shows as "1", but 10 shows as ":".
  return static_cast<char>(48 + value);
}

void DecodeUser(std::string_view r, RecordView& v) {
  using namespace user_record;
  v.callText = TextOf(r, kCall);
  v.nameText = TextOf(r, kName);
  v.homeText = TextOf(r, kHomeBbs);
  // Without a "." find returns npos and the whole text is kept, so "ABC.DEF" and "ABC" both give
  // "ABC".
  v.homeShortText = v.homeText.substr(0, v.homeText.find('.'));
  v.promptText = TextOf(r, kPrompt);
  v.languageText = TextOf(r, kLanguage);
  v.passwordText = TextOf(r, kPassword);
  // Counts the trimmed text, not the width of the field.
  v.passwordLength = Decimal(static_cast<std::int64_t>(v.passwordText.size()));
  v.loginCommandText = TextOf(r, kLoginCommand);
  v.ttyPasswordText = TextOf(r, kTtyPassword);
  v.linkText = TextOf(r, kLink);
  v.ufwdLinkText = TextOf(r, kUfwdLink);
  v.pwdTypeText = Decimal(ByteOf(r, kPwdType, 1));
  v.fwdTimeoutText = Decimal(ByteOf(r, kFwdTimeout, 1));
  v.pacLenText = Decimal(ByteOf(r, kPacLen, 1));
  v.newcallText = TextOf(r, kNewcall);

  v.flagLine = UserFlagLine(r);
  v.markWeight = 256;
}

// Whether TrimmedView leaves a text of the bytes, seen at once for a field that starts with
// a NUL (nothing) or with a character (a text).
bool HoldsText(std::string_view bytes) {
  // This runs for each user of a long list, so the bytes are trimmed only when the first one is a
  // blank and leaves the answer open.
  if (bytes.empty() || bytes[0] == '\0') return false;
  return bytes[0] != ' ' || !TrimmedView(bytes).empty();
}

}  // namespace

// The string has its full length before PutUserFlags overwrites every character of it, as that
// function writes through the pointer and never grows anything.
std::string UserFlagLine(std::string_view r) {
  std::string flags(kUserFlagCount, '0');
  PutUserFlags(r, flags.data());
  return flags;
}

// The caller provides room for kUserFlagCount characters; no terminating NUL is written. The order
// of the array below is the order of the flag line, so moving an entry changes what each column
// means to the readers of the line.
void PutUserFlags(std::string_view r, char* flags) {
  using namespace user_record;
  const std::string_view ufwdLink = FieldBytes(r, kUfwdLink);
  // A link text of exactly "disabled" counts as no forwarding, just like an empty one; the
  // comparison regards case.
  const bool forwarded = HoldsText(ufwdLink) && TrimmedView(ufwdLink) != "disabled";
  const char line[kUserFlagCount] = {
      HoldsText(FieldBytes(r, kPassword)) ? '1' : '0',
      HoldsText(FieldBytes(r, kTtyPassword)) ? '1' : '0',
      FlagDigit(ByteOf(r, kOptionsA, 1)),   // H
      FlagDigit(ByteOf(r, kOptionsA, 3)),   // L
      FlagDigit(ByteOf(r, kOptionsC, 1)),   // R
      FlagDigit(ByteOf(r, kOptionsB, 9)),   // S
      forwarded ? '1' : '0',                // U
      FlagDigit(ByteOf(r, kOptionsA, 5)),   // N
      FlagDigit(ByteOf(r, kOptionsC, 6)),   // F
      FlagDigit(ByteOf(r, kOptionsC, 4)),   // D
      FlagDigit(ByteOf(r, kCounters, 17)),  // B
  };
  std::copy(line, line + kUserFlagCount, flags);
}

namespace {

void DecodeBox(std::string_view r, RecordView& v) {
  using namespace box_record;
  v.callText = Trimmed(FieldBytes(r, kAddressCall));
  v.addressText = TextOf(r, kAddress);
  v.headerText = TextOf(r, kHeader);
  v.header52 = v.headerText.substr(0, 52);
  v.bidText = TextOf(r, kBid);
  v.boardText = TextOf(r, kBoard);
  v.userText = TextOf(r, kUser);
  v.markWeight = 128;
}

void DecodeBid(std::string_view r, RecordView& v) {
  v.bidText = TextOf(r, bid_record::kBid);
  v.boardText = TextOf(r, bid_record::kBoard);
  v.markWeight = 128;
}

// Flag characters "!" to "*" stand for the numbers 0 to 9.
std::string FlagColumnDigits(std::string column) {
  for (char& c : column) {
    const unsigned char code = static_cast<unsigned char>(c);
    // Adding 15 moves "!" (33) to "0" (48) and "*" (42) to "9" (57). Characters outside that range
    // stay as they are.
    if (code >= 33 && code <= 42) c = static_cast<char>(code + 15);
  }
  return column;
}

// Mail files have digit-led names: "00..." or a first digit run worth more than 0.
bool NamesAMail(std::string_view fileName) {
  // Only the first two characters count: "07" gives 7 and "5X" gives 5, both mails, while "0X",
  // "X1" and an empty name give 0 and are none. "00" needs its own test because its number is 0
  // too.
  std::string_view firstTwo = fileName.substr(0, 2);
  if (firstTwo == "00") return true;
  int number = 0;
  for (char c : firstTwo) {
    if (c < '0' || c > '9') break;
    number = number * 10 + (c - '0');
  }
  return number > 0;
}

std::string ShortSize(const std::string& digits) {
  std::string text = digits;
  // Cuts the last three digits without rounding: "9999" stays, "19999" becomes "19k".
  if (text.size() > 4) text = text.substr(0, text.size() - 3) + "k";
  return text.substr(0, 6);
}

// Decodes the fields all rows share first, then leaves early for entry rows and for rows whose
// file name is no mail's. Those keep isMail false and markWeight 0 from the fresh view, so marking
// them adds nothing to the byte total.
void DecodeListRow(DatabaseKind kind, std::string_view r, std::int64_t recordNumber,
                   const ListContext& context, std::string_view linkRecord, RecordView& v) {
  using namespace list_record;
  v.callText = TextOf(r, kFrom);
  v.homeText = TextOf(r, kAtBbs);
  v.flagLine = std::string(FieldBytes(r, kFlags));
  v.bidText = TextOf(r, kBid);
  v.boardText = TextOf(r, kTo);
  v.fileNameText = TextOf(r, kEntryName);
  v.titleText = TextOf(r, kTitle);
  // Cut from the raw field and then trimmed, so leading blanks use up some of the 23 characters;
  // it is not simply the start of titleText.
  v.title23 = Trimmed(FieldBytes(r, {kTitle.offset, 23}));
  v.flagColumn = std::string(FieldBytes(r, {kFlags.offset, 8}));
  v.erased = FieldBytes(r, kState) == "E" ? "E" : "";
  if (v.titleText.starts_with("(7+)")) {
    v.binaryKind = BinaryKind::kSevenPlus;
  } else if (v.titleText.starts_with("(BIN)")) {
    v.binaryKind = BinaryKind::kBinary;
  }
  // Only these rows have a link record; for all others linkRecord is not looked at.
  const bool linked = kind == DatabaseKind::kTriggers && context.insideTriggerFile;
  if (linked) v.remainderText = TextOf(linkRecord, link_record::kRemainder);

  // Has to come before the flags are read as flags, since an entry row keeps a number in the same
  // bytes.
  if (recordNumber <= context.boardLineCount) {
    // An entry row: its flags field holds the length of the board's list file.
    v.erased.clear();
    v.flagLine.clear();
    v.flagColumn.clear();
    v.bytesShort = Trimmed(FieldBytes(r, {kFlags.offset, 6}));
    return;
  }
  // Converted before the test of the third flag below, which compares with the digit "1": a stored
  // '"' (34) becomes "1" (49) here. flagLine keeps the stored characters.
  v.flagColumn = FlagColumnDigits(v.flagColumn);
  std::string markLetter;
  if (FieldBytes(r, kRMark) == "R") markLetter = "R";
  // Comes second so that "r" replaces an "R" set by the line above.
  if (v.flagColumn.size() >= 3 && v.flagColumn[2] == '1') markLetter = "r";
  if (!NamesAMail(v.fileNameText)) return;

  v.isMail = true;
  // Inside a trigger file the number comes from the link record, as the row's position there is
  // not the mail's number. Elsewhere the entry rows are subtracted: record 12 below 10 entry rows
  // is mail 2.
  const std::string number = linked ? TextOf(linkRecord, link_record::kNumber)
                                    : Decimal(recordNumber - context.boardLineCount);
  // Shortened only after NamesAMail has accepted the row; other rows keep the whole name.
  v.fileNameText = v.fileNameText.substr(0, 7);
  v.mailSize = DecodeBase128Triple(FieldBytes(r, kSize));
  v.markWeight = v.mailSize;
  v.bytesText = Decimal(v.mailSize);
  v.bytesShort = ShortSize(v.bytesText);
  // Mail 2 with mark "r" and erased shows as "2rE".
  v.mailNumberText = number + markLetter + v.erased;
}

}  // namespace

void DecodeRecord(DatabaseKind kind, std::string_view record, std::int64_t recordNumber,
                  const ListContext& context, std::string_view linkRecord, RecordView& view) {
  // The detail values are decoded once when the detail view opens; a record decoded again
  // after an edit must not take them away.
  RecordView fresh;
  // Moved out before view is replaced at the end; without this the assignment there would clear
  // the open detail view.
  fresh.detail = std::move(view.detail);
  switch (kind) {
    case DatabaseKind::kUsers:
      DecodeUser(record, fresh);
      break;
    case DatabaseKind::kBoxes:
      DecodeBox(record, fresh);
      break;
    case DatabaseKind::kBids:
      DecodeBid(record, fresh);
      break;
    case DatabaseKind::kUserMail:
    case DatabaseKind::kInfoMail:
    case DatabaseKind::kTriggers:
      DecodeListRow(kind, record, recordNumber, context, linkRecord, fresh);
      break;
    default:
      break;
  }
  view = std::move(fresh);
}

void DecodeDetail(DatabaseKind kind, std::string_view record, RecordView& view) {
  RecordView::Detail& d = view.detail;
  // Cleared first, so that nothing of the record shown before remains, also for kinds that have no
  // details.
  d = {};
  if (kind == DatabaseKind::kUsers) {
    using namespace user_record;
    d.lastLoginText = TimeOf(record, kTimes, 1);
    d.lastCheckText = TimeOf(record, kTimes, 5);
    d.lastQuitText = TimeOf(record, kTimes, 9);
    d.homeBbsTimeText = TimeOf(record, kHomeBbsTime, 1);
    // The counters are four-byte numbers one after another, hence the steps of 4. The fourth ends
    // at byte 16, and byte 17 of the same field is the B flag that PutUserFlags reads.
    d.txMails = NumberOf(record, kCounters, 1);
    d.rxMails = NumberOf(record, kCounters, 5);
    d.readMails = NumberOf(record, kCounters, 9);
    d.logins = NumberOf(record, kCounters, 13);
    d.bytesTransferred = NumberOf(record, kOptionsB, 5);
  } else if (kind == DatabaseKind::kBoxes) {
    using namespace box_record;
    d.lastLoginText = TimeOf(record, kBoxCounters, 9);
    d.lastUpdateText = TimeOf(record, kUpdateInfo, 1);
    d.bulletins = NumberOf(record, kBoxCounters, 1);
    d.userMails = NumberOf(record, kBoxCounters, 5);
  }
}

}  // namespace dk
