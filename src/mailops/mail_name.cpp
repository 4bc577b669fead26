/*
 * Derives a mail's file name and BID from one clock reading, so that both carry the same slot
 * characters. MakeMailName splits the time into a stem with SlotOf, then looks for a free counter
 * digit behind it. When none is left it reads the clock again, so a call can block for some
 * seconds.
 */
#include "mailops/mail_name.h"

#include <chrono>
#include <thread>

namespace dk {

namespace {

constexpr int kLastCounter = 35;
constexpr std::size_t kBidCallWidth = 6;

// The counter value of a name's 7th character, or -1 when it is no base-36 digit.
int CounterOf(std::string_view name) {
  if (name.size() < 7) return -1;
  char c = name[6];
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return -1;
}

struct Slot {
  std::string stem;  // the six characters before the counter digit
  std::string slotCharacters;
};

Slot SlotOf(const LocalTime& t) {
  const int secondInPeriod = (t.minute % 2) * 60 + t.second;
  Slot slot;
  // Minute 31, second 20 is 80 seconds into its period: 31 / 2 = 15 gives "F" and 3 * 80 / 10 = 24
  // gives "O". The last second, 119, gives 35, the highest digit.
  slot.slotCharacters = {Base36Digit(t.minute / 2), Base36Digit(3 * secondInPeriod / 10)};
  slot.stem = {static_cast<char>('0' + t.year % 10), Base36Digit(t.month), Base36Digit(t.day),
               Base36Digit(t.hour)};
  slot.stem += slot.slotCharacters;
  return slot;
}

std::string MakeBid(const std::string& fileName, std::string_view myCall,
                    const std::string& slotCharacters) {
  std::string call(myCall.substr(0, kBidCallWidth));
  call.resize(kBidCallWidth, '0');
  return fileName.substr(0, 3) + call + slotCharacters + "0";
}

}  // namespace

char Base36Digit(int value) {
  if (value < 0 || value > 35) return '0';
  return static_cast<char>(value < 10 ? '0' + value : 'A' + value - 10);
}

MailName MakeMailName(std::string_view previous, std::string_view myCall, Clock& clock,
                      const std::function<bool(const std::string&)>& isTaken) {
  for (bool waiting = false;; waiting = true) {
    // Every counter of the slot is used: the next one begins within 3 1/3 seconds.
    if (waiting) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const Slot slot = SlotOf(clock.Now());
    // "0000000" matches no slot, as no month is 0; an empty name does not match either, and the
    // counter starts at 0.
    const bool sameSlot = previous.substr(0, 6) == slot.stem && CounterOf(previous) >= 0;
    int counter = sameSlot ? CounterOf(previous) + 1 : 0;
    while (counter <= kLastCounter && isTaken(slot.stem + Base36Digit(counter))) ++counter;
    if (counter > kLastCounter) continue;
    MailName name;
    name.fileName = slot.stem + Base36Digit(counter);
    name.bid = MakeBid(name.fileName, myCall, slot.slotCharacters);
    return name;
  }
}

}  // namespace dk
