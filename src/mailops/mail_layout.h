// The list entry and the header block of a mail made by the import, in the mailbox's own
// storage format.
#pragma once

#include <cstdint>
#include <string>

#include "platform/clock.h"

namespace dk {

enum class ImportKind { kAutoBin = 1, kSevenPlus = 2, kAscii = 3 };

struct NewMail {
  ImportKind kind = ImportKind::kAscii;
  std::string fileName;    // the mail file's 7-character name
  std::string bid;         // 12 characters
  std::string sourceName;  // the file name as the sysop entered it
  std::string board;       // the board's name
  char typeLetter = 'P';   // "P" user mail, "B" info mail
  std::uint32_t size = 0;
  std::string myCall;
  std::string boxAddress;
  std::string boxHeader;
};

// The 128-byte line of the board's list file, ending in CR LF.
std::string MakeListEntry(const NewMail& mail);

// Lines 2 to 10 of the header block, each with CR LF; `now` gives the R: line's stamp.
std::string MakeHeaderBody(const NewMail& mail, const LocalTime& now);

// Line 1 with CR LF. The placeholder has the same length and stands in the scratch file
// before the header length is known.
std::string MakeHeaderLine(const NewMail& mail, std::uint32_t headerLength);
std::string MakePlaceholderLine(const NewMail& mail);

}  // namespace dk
