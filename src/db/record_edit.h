// Putting edited values back into a record buffer, and erasing and restoring records. Only
// the buffer changes; the caller writes the record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "db/record_layout.h"

namespace dk {

// Every field the record editor can store into.
enum class EditField {
  kUserCall,
  kUserName,
  kUserHomeBbs,
  kUserPrompt,
  kUserLanguage,
  kUserPassword,
  kUserLoginCommand,
  kUserTtyPassword,
  kUserLink,
  kUserUfwdLink,
  kUserPwdType,
  kUserFwdTimeout,
  kUserNewcall,
  kUserPacLen,
  kUserFlagH,
  kUserFlagL,
  kUserFlagR,  // stored where the flag line shows it: optionsC byte 1
  kUserFlagS,  // stored where the flag line shows it: optionsB byte 9
  kUserFlagN,
  kUserFlagF,
  kBoxAddress,
  kBoxHeader,
  kBoxBid,
  kBoxBoard,
  kBoxUser,
  kBidBid,
  kBidBoard,
  kListFrom,
  kListAtBbs,
  kListTitle,
  kListBid,
};

// Stores the text: upper case where the field wants it, padded to the field's width (NULs
// in the binary files, blanks in list records), numbers rounded into one byte. "Console"
// as a link and "disabled" as a forward link leave the field unchanged.
void EncodeField(EditField field, std::string_view text, std::string& record);

// The whole field that holds the value, as copied into marked records (for a flag the
// whole options field that holds the flag byte).
FieldRange StoredRange(EditField field);

// Deletion and undeletion as the browser's Delete key does them. `recordNumber` and
// `boardLineCount` tell entry rows from mail rows in the list kinds.
void EraseRecord(DatabaseKind kind, std::int64_t recordNumber, std::int64_t boardLineCount,
                 std::string& record);
void RestoreRecord(DatabaseKind kind, std::int64_t recordNumber, std::int64_t boardLineCount,
                   std::string& record);

}  // namespace dk
