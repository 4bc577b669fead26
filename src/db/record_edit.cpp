/*
 * Changes single fields or whole states of a record held in memory as bytes. EncodeField looks up
 * a field's place, form and padding in RuleOf, turns the entered text into exactly that many bytes
 * and puts them in; StoredRange tells which field of the record such an edit belongs to.
 * EraseRecord blanks a record or, for mail rows, only marks it, and RestoreRecord takes back that
 * mark.
 */
#include "db/record_edit.h"

#include <cmath>

#include "platform/dos_path.h"
#include "text/number_format.h"

namespace dk {

namespace {

// How entered text becomes bytes. kNumber and kFlag are both encoded as a single byte by
// ByteValue.
enum class Form { kAsEntered, kUpper, kNumber, kFlag };

// The pad fills whatever the value leaves free of the range.
struct FieldRule {
  FieldRange range;  // the bytes the value is stored into
  Form form;
  char pad;
};

constexpr char kNul = '\0';

// Where in the whole field a flag byte sits (the byte itself is the stored value).
constexpr FieldRange FlagByte(FieldRange field, int byte) {
  // `byte` counts from 1: byte 3 of a field at offset 10 lies at offset 12.
  return {field.offset + byte - 1, 1};
}

// The one place that ties an edit field to its bytes. User, box and bid fields are padded with
// NUL, list fields with blanks, which keeps the columns of the text rows.
FieldRule RuleOf(EditField field) {
  namespace u = user_record;
  namespace b = box_record;
  namespace d = bid_record;
  namespace l = list_record;
  switch (field) {
    case EditField::kUserCall:
      return {u::kCall, Form::kUpper, kNul};
    case EditField::kUserName:
      return {u::kName, Form::kAsEntered, kNul};
    case EditField::kUserHomeBbs:
      return {u::kHomeBbs, Form::kUpper, kNul};
    case EditField::kUserPrompt:
      return {u::kPrompt, Form::kAsEntered, kNul};
    case EditField::kUserLanguage:
      return {u::kLanguage, Form::kUpper, kNul};
    case EditField::kUserPassword:
      return {u::kPassword, Form::kAsEntered, kNul};
    case EditField::kUserLoginCommand:
      return {u::kLoginCommand, Form::kUpper, kNul};
    case EditField::kUserTtyPassword:
      return {u::kTtyPassword, Form::kAsEntered, kNul};
    case EditField::kUserLink:
      return {u::kLink, Form::kUpper, kNul};
    case EditField::kUserUfwdLink:
      return {u::kUfwdLink, Form::kUpper, kNul};
    case EditField::kUserPwdType:
      return {u::kPwdType, Form::kNumber, kNul};
    case EditField::kUserFwdTimeout:
      return {u::kFwdTimeout, Form::kNumber, kNul};
    case EditField::kUserNewcall:
      return {u::kNewcall, Form::kAsEntered, kNul};
    case EditField::kUserPacLen:
      return {u::kPacLen, Form::kNumber, kNul};  // the number in byte 1, byte 2 NUL
    case EditField::kUserFlagH:
      return {FlagByte(u::kOptionsA, 1), Form::kFlag, kNul};
    case EditField::kUserFlagL:
      return {FlagByte(u::kOptionsA, 3), Form::kFlag, kNul};
    case EditField::kUserFlagR:
      return {FlagByte(u::kOptionsC, 1), Form::kFlag, kNul};
    case EditField::kUserFlagS:
      return {FlagByte(u::kOptionsB, 9), Form::kFlag, kNul};
    case EditField::kUserFlagN:
      return {FlagByte(u::kOptionsA, 5), Form::kFlag, kNul};
    case EditField::kUserFlagF:
      return {FlagByte(u::kOptionsC, 6), Form::kFlag, kNul};
    case EditField::kBoxAddress:
      return {b::kAddress, Form::kUpper, kNul};
    case EditField::kBoxHeader:
      return {b::kHeader, Form::kAsEntered, kNul};
    case EditField::kBoxBid:
      return {b::kBid, Form::kAsEntered, kNul};
    case EditField::kBoxBoard:
      return {b::kBoard, Form::kUpper, kNul};
    case EditField::kBoxUser:
      return {b::kUser, Form::kUpper, kNul};
    case EditField::kBidBid:
      return {d::kBid, Form::kAsEntered, kNul};
    case EditField::kBidBoard:
      return {d::kBoard, Form::kAsEntered, kNul};
    case EditField::kListFrom:
      return {l::kFrom, Form::kUpper, ' '};
    case EditField::kListAtBbs:
      return {l::kAtBbs, Form::kUpper, ' '};
    case EditField::kListTitle:
      return {l::kTitle, Form::kAsEntered, ' '};
    case EditField::kListBid:
      return {l::kBid, Form::kAsEntered, ' '};
  }
  // A width of 0 leaves EncodeField with no bytes to store for a value outside the enumeration.
  return {{0, 0}, Form::kAsEntered, kNul};
}

// The entered number to the nearest whole number (halves to the even one), held to what
// one byte can take: below 0 stores 0, above 255 stores 255.
char ByteValue(std::string_view text) {
  // 2.5 gives 2, 3.5 gives 4 and 300 ends as 255. The limits must come before the cast, as
  // converting a double outside the target's range is undefined.
  double value = std::nearbyint(NumericValue(text));
  if (value < 0) value = 0;
  if (value > 255) value = 255;
  return static_cast<char>(static_cast<unsigned char>(value));
}

void Fill(std::string& record, FieldRange range, char with) {
  PutField(record, range, std::string(static_cast<std::size_t>(range.width), with));
}

}  // namespace

void EncodeField(EditField field, std::string_view text, std::string& record) {
  // These two words stand for a state, not for a value to store: the record keeps its bytes. They
  // are compared exactly as written, before any change to upper case.
  if (field == EditField::kUserLink && text == "Console") return;
  if (field == EditField::kUserUfwdLink && text == "disabled") return;
  const FieldRule rule = RuleOf(field);
  std::string bytes;
  switch (rule.form) {
    case Form::kAsEntered:
      bytes = text;
      break;
    case Form::kUpper:
      bytes = UpperAscii(text);
      break;
    case Form::kNumber:
    case Form::kFlag:
      bytes = std::string(1, ByteValue(text));
      break;
  }
  // Cuts a text that is too long and pads a short one, so old bytes of a longer value do not
  // remain. A number in a field of two bytes gets the pad as its second byte.
  bytes.resize(static_cast<std::size_t>(rule.range.width), rule.pad);
  PutField(record, rule.range, bytes);
}

// For a flag this is the whole options field, not the one byte RuleOf names. The grouping here
// must follow the FlagByte entries there.
FieldRange StoredRange(EditField field) {
  switch (field) {
    case EditField::kUserFlagH:
    case EditField::kUserFlagL:
    case EditField::kUserFlagN:
      return user_record::kOptionsA;
    case EditField::kUserFlagR:
    case EditField::kUserFlagF:
      return user_record::kOptionsC;
    case EditField::kUserFlagS:
      return user_record::kOptionsB;
    default:
      return RuleOf(field).range;
  }
}

// Users and boxes are cleared only up to their erased length, bids over the full record. Kinds
// without a case stay unchanged.
void EraseRecord(DatabaseKind kind, std::int64_t recordNumber, std::int64_t boardLineCount,
                 std::string& record) {
  namespace l = list_record;
  switch (kind) {
    case DatabaseKind::kUsers:
      Fill(record, {0, user_record::kErasedLength}, kNul);
      break;
    case DatabaseKind::kBoxes:
      Fill(record, {0, box_record::kErasedLength}, kNul);
      break;
    case DatabaseKind::kBids:
      Fill(record, {0, bid_record::kLength}, kNul);
      break;
    case DatabaseKind::kUserMail:
    case DatabaseKind::kInfoMail:
      // Rows up to `boardLineCount` are left alone: with a count of 10, record 10 stays and record
      // 11 is marked. Only the state changes, so the row's other fields survive for RestoreRecord.
      if (recordNumber > boardLineCount) PutField(record, l::kState, "E");
      break;
    case DatabaseKind::kTriggers:
      // The separators stay; an emptied name makes the row drop out when the file is saved.
      for (FieldRange f :
           {l::kEntryName, l::kFrom, l::kTo, l::kAtBbs, l::kBid, l::kSize, l::kFlags, l::kTitle}) {
        Fill(record, f, kNul);
      }
      break;
    default:
      break;
  }
}

// Uses the same test as EraseRecord, so it touches the same mail rows. The state becomes ">"
// whatever it was before. For other kinds nothing happens, since their cleared bytes cannot be
// recovered from the record.
void RestoreRecord(DatabaseKind kind, std::int64_t recordNumber, std::int64_t boardLineCount,
                   std::string& record) {
  if ((kind == DatabaseKind::kUserMail || kind == DatabaseKind::kInfoMail) &&
      recordNumber > boardLineCount) {
    PutField(record, list_record::kState, ">");
  }
}

}  // namespace dk
