// The layouts of every record the tool reads or writes, in one place: the mailbox's user,
// neighbour-mailbox and BID files, the boards' mail lists, and the tool's own working lists.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dk {

// The database the browser shows. The main menu's table says which item opens which.
enum class DatabaseKind {
  kUsers,     // the mailbox's users.qdv
  kBoxes,     // the neighbour mailboxes, hadr2.qdv
  kBids,      // the BIDs, bids2.qdv
  kUserMail,  // the board tree below the user path
  kInfoMail,  // the board tree below the info path
  kTriggers,  // the forward trigger files below FWD
};

// The mailbox's own record files, edited through a working copy beside them.
constexpr bool IsSystemFile(DatabaseKind kind) {
  switch (kind) {
    case DatabaseKind::kUsers:
    case DatabaseKind::kBoxes:
    case DatabaseKind::kBids:
      return true;
    case DatabaseKind::kUserMail:
    case DatabaseKind::kInfoMail:
    case DatabaseKind::kTriggers:
      return false;
  }
  return false;
}

// The databases reached through a tree of boards or trigger files, each level scanned
// into a work list.
constexpr bool IsBoardTree(DatabaseKind kind) {
  return !IsSystemFile(kind);
}

struct FieldRange {
  int offset;
  int width;
};

// The bytes of a field inside a record (empty where the record is too short). Inline: the
// loops over every record of a file take several fields of each.
inline std::string_view FieldBytes(std::string_view record, FieldRange field) {
  if (field.offset >= static_cast<int>(record.size())) return {};
  return record.substr(static_cast<std::size_t>(field.offset),
                       static_cast<std::size_t>(field.width));
}
// Puts exactly field.width bytes into the field (bytes is cut or NUL-filled to the width);
// bytes outside the field are never touched.
void PutField(std::string& record, FieldRange field, std::string_view bytes);

// One record of "users.qdv".
namespace user_record {
inline constexpr int kLength = 512;
inline constexpr FieldRange kCall{0, 7};
inline constexpr FieldRange kName{7, 15};
inline constexpr FieldRange kHomeBbs{22, 25};
inline constexpr FieldRange kPrompt{47, 21};
inline constexpr FieldRange kLanguage{68, 4};
inline constexpr FieldRange kPassword{72, 40};
inline constexpr FieldRange kLoginCommand{192, 21};
inline constexpr FieldRange kOptionsA{213, 6};   // byte 1 flag H, byte 3 flag L, byte 5 flag N
inline constexpr FieldRange kTimes{219, 12};     // last login, last check, last quit
inline constexpr FieldRange kCounters{231, 17};  // TX, RX, read mails, logins; byte 17 flag B
inline constexpr FieldRange kHomeBbsTime{283, 4};
inline constexpr FieldRange kTtyPassword{287, 9};
inline constexpr FieldRange kOptionsB{296, 10};  // bytes 5-8 the bytes counter, byte 9 flag S
inline constexpr FieldRange kLink{306, 10};
inline constexpr FieldRange kOptionsC{316, 8};  // byte 1 flag R, byte 4 flag D, byte 6 flag F
inline constexpr FieldRange kUfwdLink{324, 40};
inline constexpr FieldRange kPwdType{364, 1};
inline constexpr FieldRange kFwdTimeout{365, 1};
inline constexpr FieldRange kNewcall{366, 7};
inline constexpr FieldRange kPacLen{373, 2};
inline constexpr int kErasedLength = 375;  // deletion clears bytes 0 to 374
}  // namespace user_record

// One record of "hadr2.qdv", a neighbour mailbox.
namespace box_record {
inline constexpr int kLength = 256;
inline constexpr FieldRange kAddress{0, 40};
inline constexpr FieldRange kAddressCall{0, 24};    // the part of the address the tool shows
inline constexpr FieldRange kUpdateInfo{105, 30};   // bytes 1-4 time of the last update
inline constexpr FieldRange kBoxCounters{135, 12};  // bulletins, user mails, last login
inline constexpr FieldRange kHeader{147, 61};
inline constexpr FieldRange kBid{208, 13};
inline constexpr FieldRange kBoard{221, 9};
inline constexpr FieldRange kUser{230, 7};
inline constexpr int kErasedLength = 237;
}  // namespace box_record

// One record of "bids2.qdv".
namespace bid_record {
inline constexpr int kLength = 34;
inline constexpr FieldRange kBid{0, 13};
inline constexpr FieldRange kBoard{13, 21};
}  // namespace bid_record

// One line of a board's "LIST.QDV": 126 characters and CR LF, blank-padded fields. The
// board work list and its entry rows use the same split.
namespace list_record {
inline constexpr int kLength = 128;
inline constexpr int kTextLength = 126;
inline constexpr FieldRange kFileName{0, 7};
inline constexpr FieldRange kEntryName{0, 8};  // entry rows: the name and the separator after it
inline constexpr FieldRange kFrom{8, 6};
inline constexpr FieldRange kState{14, 1};
inline constexpr FieldRange kTo{15, 7};
inline constexpr FieldRange kRMark{22, 1};
inline constexpr FieldRange kTildeField{23, 7};
inline constexpr FieldRange kAtBbs{31, 6};
inline constexpr FieldRange kBid{38, 12};
inline constexpr FieldRange kAfterHash{51, 3};
inline constexpr FieldRange kAfterPercent{55, 2};
inline constexpr FieldRange kSize{57, 3};
inline constexpr FieldRange kMailType{61, 1};
inline constexpr FieldRange kFlags{62, 15};
inline constexpr FieldRange kTitle{78, 48};
}  // namespace list_record

// One record of the trigger link list "temp\dpkr4.tmp": 30 characters and CR LF.
namespace link_record {
inline constexpr int kLength = 32;
inline constexpr FieldRange kNumber{0, 10};
inline constexpr FieldRange kRemainder{10, 20};
}  // namespace link_record

// Record length of the file the browser opens for a kind.
int RecordLength(DatabaseKind kind);

// The mailbox file of a system file ("users.qdv", "hadr2.qdv", "bids2.qdv"); empty for the
// board trees.
std::string SystemFileName(DatabaseKind kind);

// A number of up to 2,097,152 as three characters, each 33 plus a base-128 digit, most
// significant first.
std::string Base128Triple(std::uint32_t value);
std::uint32_t DecodeBase128Triple(std::string_view three);
// The three characters' value by the formula alone, whatever they hold: characters below
// 33 count negative (the board scan's totals add it up so).
std::int64_t Base128Value(std::string_view three);

}  // namespace dk
