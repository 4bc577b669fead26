// The decoded view of the record last read. Every screen, the search, the statistics and
// the mail operations use it, never the raw bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "db/record_layout.h"

namespace dk {

// What a mail row's title says its mail is: a plain text, a 7plus text "(7+)" or an
// AutoBIN file "(BIN)".
enum class BinaryKind { kNone, kSevenPlus, kBinary };

struct RecordView {
  std::string callText;
  std::string addressText;  // a neighbour's whole address; callText shows its first part
  std::string nameText;
  std::string homeText;
  std::string homeShortText;
  std::string promptText;
  std::string languageText;
  std::string passwordText;
  std::string passwordLength;
  std::string loginCommandText;
  std::string ttyPasswordText;
  std::string linkText;
  std::string ufwdLinkText;
  std::string pwdTypeText;
  std::string fwdTimeoutText;
  std::string pacLenText;
  std::string newcallText;
  std::string flagLine;
  std::string headerText;
  std::string header52;
  std::string bidText;
  std::string boardText;
  std::string userText;
  std::string fileNameText;
  std::string titleText;
  std::string title23;
  std::string flagColumn;
  std::string mailNumberText;
  std::string bytesText;
  std::string bytesShort;
  std::string erased;
  std::string remainderText;
  bool isMail = false;  // a mail row, not an entry row or another row of the lists
  BinaryKind binaryKind = BinaryKind::kNone;
  // What a marked record adds to the marked byte total: 256 per user, 128 per address or
  // BID, a mail's size; entry rows and other rows of the lists add nothing.
  double markWeight = 0;
  std::uint32_t mailSize = 0;  // the decoded size of a mail row

  // The dates and counters of a user or address, decoded only when its detail view opens.
  struct Detail {
    std::string lastLoginText;
    std::string lastCheckText;
    std::string lastQuitText;
    std::string homeBbsTimeText;
    std::string lastUpdateText;
    double txMails = 0;
    double rxMails = 0;
    double readMails = 0;
    double logins = 0;
    double bytesTransferred = 0;
    double bulletins = 0;
    double userMails = 0;
  };
  Detail detail;
};

// What the list kinds need besides the record to decode it.
struct ListContext {
  std::int64_t boardLineCount = 0;  // entry rows at the top of the work list
  bool insideTriggerFile =
      false;  // the trigger files at depth 1: a link record belongs to each row
};

// Fills `view` from one record of the kind; every value the kind does not define is empty
// or 0. `linkRecord` is the row's trigger link record (inside a trigger file), else empty.
// The detail values stay as they are: they belong to the detail view that is open.
void DecodeRecord(DatabaseKind kind, std::string_view record, std::int64_t recordNumber,
                  const ListContext& context, std::string_view linkRecord, RecordView& view);

// The flag line of a user record (P T H L R S U N F D B), as DecodeRecord sets flagLine.
std::string UserFlagLine(std::string_view record);
// The same flags put at `flags`, without a string: a list of a million users asks them.
inline constexpr std::size_t kUserFlagCount = 11;
void PutUserFlags(std::string_view record, char* flags);

// Sets the dates and counters of a user or address record (empty or 0 for other kinds).
void DecodeDetail(DatabaseKind kind, std::string_view record, RecordView& view);

}  // namespace dk
