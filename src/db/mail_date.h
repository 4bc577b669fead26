// The date of a mail: the mailbox's newest receive stamp in its header, else the time the
// mail file was last written. Times are seconds in the convention of the display: the
// date and time of day as the screens show them, with no zone worked in.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/clock.h"

namespace dk {

// The greatest "R:YYMMDD/HHMM" stamp among the header lines of a mail (up to the empty
// line that ends the header, or the end of `start`), 0 when there is none. Years 00 to 79
// are 2000 to 2079, 80 to 99 are 1980 to 1999. Lines whose stamp is no real date and time
// are passed over.
std::int64_t NewestReceiveStamp(std::string_view start);

// The seconds of a local date and time.
std::int64_t SecondsOf(const LocalTime& time);

// The date of the mail file `dosName`, read only as far as its header goes, through the
// open that refuses a link or a file of several hard links (the name comes from a list
// row); 0 when it cannot be read.
std::int64_t MailDate(std::string_view dosName);

}  // namespace dk
