// The name of a new mail file and its BID, made from the clock as the mailbox makes them:
// year digit, month, day, hour, two slot characters of the 3 1/3-second slot within the
// current two minutes, and a counter digit for several mails in one slot.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace dk {

struct MailName {
  std::string fileName;  // 7 characters
  std::string bid;       // 12 characters
};

// 0..9 as "0".."9", 10..35 as "A".."Z".
char Base36Digit(int value);

// `previous` is the first 7 characters of the list's last line ("0000000" without a list,
// empty for an empty list). The counter goes on from the previous name when it was made in
// the same slot, and past every name `isTaken` reports (a file of that name already in the
// board directory). When the slot's 36 counters are used up, the clock is read again until
// the next slot begins. MYCALL fills six places of the BID.
MailName MakeMailName(std::string_view previous, std::string_view myCall, Clock& clock,
                      const std::function<bool(const std::string&)>& isTaken);

}  // namespace dk
