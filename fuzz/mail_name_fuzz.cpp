// Makes the name and BID of a new mail after a list whose last line holds arbitrary bytes,
// with an arbitrary MYCALL and names already taken in the board: a name of 7 characters
// that is neither the previous one nor a taken one, and a BID of 12.
//
// Input: the previous name's bytes, the separator line, MYCALL, the separator line, taken
// names one per line.
#include "fuzz_support.h"
#include "mailops/mail_name.h"
#include "text/plain_name.h"

namespace {

// A clock that goes on by a second at every reading, so a slot whose counters are used up
// always ends.
class RunningClock : public dk::Clock {
 public:
  dk::LocalTime Now() override {
    dk::LocalTime t{2026, 12, 21, 12, 0, 0};
    t.second = static_cast<int>(ticks_ % 60);
    t.minute = static_cast<int>(ticks_ / 60 % 60);
    ++ticks_;
    return t;
  }

 private:
  long ticks_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dk;
  using fuzz::Check;
  const std::vector<std::string> parts = fuzz::Parts(fuzz::Bytes(data, size), 3);
  const std::string previous = parts[0].substr(0, 7);
  std::vector<std::string> taken;
  std::size_t start = 0;
  while (start < parts[2].size() && taken.size() < 64) {
    const std::size_t end = std::min(parts[2].find('\n', start), parts[2].size());
    taken.push_back(parts[2].substr(start, end - start));
    start = end + 1;
  }
  RunningClock clock;
  int asked = 0;
  const MailName name = MakeMailName(previous, parts[1], clock, [&](const std::string& n) {
    Check(++asked < 100000, "the name search does not end");
    return std::find(taken.begin(), taken.end(), n) != taken.end();
  });
  Check(name.fileName.size() == 7, "a mail name not of 7 characters");
  Check(name.bid.size() == 12, "a BID not of 12 characters");
  Check(IsFileNameWord(name.fileName), "a mail name that is no plain file name");
  Check(name.fileName != previous, "the new name is the previous one");
  Check(std::find(taken.begin(), taken.end(), name.fileName) == taken.end(),
        "the new name is taken");
  return 0;
}
