/*
 * Checks the conversions from stored bytes to numbers, from seconds since 1970 to date and clock
 * texts, and between calendar dates and day numbers. Fixed tables cover the edges, and a round
 * trip ties SecondsToDate, DaysFromDate and DateOfDay together. The last test compares thousands
 * of stamps with the system's date command, run once as a child process, and is skipped where that
 * command cannot run.
 */
#include "text/codecs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

// POSIX leaves this declaration to the program; DateOfStamps passes it on so that the child gets
// this process's environment.
extern char** environ;

namespace dk {
namespace {

// Builds the input from codes so that NUL bytes count as data; a plain literal would end at the
// first one.
std::string Bytes(std::initializer_list<int> codes) {
  std::string out;
  for (int c : codes) out += static_cast<char>(c);
  return out;
}

TEST(BytesToNumber, LittleEndianUnsigned) {
  // The first byte is the lowest: 0x10 is 16 and 0x27 is 39, so 16 + 39 * 256 = 10000.
  EXPECT_EQ(BytesToNumber(Bytes({0x10, 0x27})), 10000u);
  EXPECT_EQ(BytesToNumber(Bytes({0xD2, 0x02, 0x96, 0x49})), 1234567890u);
  EXPECT_EQ(BytesToNumber(Bytes({0xFF, 0xFF})), 65535u);
  EXPECT_EQ(BytesToNumber(Bytes({0xFF, 0xFF, 0xFF, 0x7F})), 2147483647u);
  // Fewer than four bytes are allowed; the absent high bytes count as 0.
  EXPECT_EQ(BytesToNumber(""), 0u);
  EXPECT_EQ(BytesToNumber(Bytes({0x07})), 7u);
  EXPECT_EQ(BytesToNumber(Bytes({0x00, 0x00, 0x01})), 65536u);
}

TEST(BytesToNumber, HighLastByteGivesTheUnsignedValue) {
  // With a signed 32-bit result these two would come out as -2147483648 and -1.
  EXPECT_EQ(BytesToNumber(Bytes({0x00, 0x00, 0x00, 0x80})), 2147483648u);
  EXPECT_EQ(BytesToNumber(Bytes({0xFF, 0xFF, 0xFF, 0xFF})), 4294967295u);
}

TEST(BytesToNumber, BytesAfterTheFourthAreNotPartOfTheValue) {
  EXPECT_EQ(BytesToNumber(Bytes({0x01, 0x00, 0x00, 0x00, 0x05})), 1u);
}

struct StampCase {
  std::int64_t seconds;
  const char* date;
  const char* clock;
};

TEST(SecondsToDateAndClock, TableOfStamps) {
  // Before 1970 the date stays at 01.01.1970 while the clock still runs through its day: -1 and
  // -86401 both give 23:59:59.
  const StampCase cases[] = {
      {0, "01.01.1970", "00:00:00"},
      {86399, "01.01.1970", "23:59:59"},
      {86400, "02.01.1970", "00:00:00"},
      {951782400, "29.02.2000", "00:00:00"},
      {951868800, "01.03.2000", "00:00:00"},
      {1000000000, "09.09.2001", "01:46:40"},
      {1234567890, "13.02.2009", "23:31:30"},
      {2147483647, "19.01.2038", "03:14:07"},
      {-1, "01.01.1970", "23:59:59"},
      {-86400, "01.01.1970", "00:00:00"},
      {-86401, "01.01.1970", "23:59:59"},
      {914524205, "24.12.1998", "18:30:05"},
      {4294967295, "07.02.2106", "06:28:15"},
      // 2100 is not a leap year: 28.02.2100 is followed by 01.03.2100.
      {4107456000, "28.02.2100", "00:00:00"},
      {4107542400, "01.03.2100", "00:00:00"},
  };
  for (const StampCase& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(SecondsToDate(c.seconds), c.date);
    EXPECT_EQ(SecondsToClock(c.seconds), c.clock);
  }
}

TEST(DaysFromDate, TableOfDates) {
  struct Case {
    int year, month, day;
    std::int64_t days;
  };
  // Unlike the shown date, the day number does go below 0: 31.12.1969 is -1.
  const Case cases[] = {
      {1970, 1, 1, 0},     {1970, 1, 2, 1},     {1969, 12, 31, -1},   {2000, 2, 29, 11016},
      {2000, 3, 1, 11017}, {2001, 9, 9, 11574}, {2038, 1, 19, 24855}, {2100, 2, 28, 47540},
      {2100, 3, 1, 47541}, {2106, 2, 7, 49710},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" +
                 std::to_string(c.day));
    EXPECT_EQ(DaysFromDate(c.year, c.month, c.day), c.days);
  }
}

TEST(DaysFromDate, IsTheDaySecondsToDateShowsAndDateOfDayItsInverse) {
  // Every day from 1970 to beyond 2106, at noon, back through the shown date.
  for (std::int64_t day = 0; day < 50000; day += 7) {
    // Takes one day in seven, up to day 49994. Day 7 at noon is shown as "08.01.1970", from which
    // day, month and year are cut at offsets 0, 3 and 6.
    const std::string date = SecondsToDate(day * 86400 + 43200);
    const int d = std::stoi(date.substr(0, 2));
    const int m = std::stoi(date.substr(3, 2));
    const int y = std::stoi(date.substr(6));
    ASSERT_EQ(DaysFromDate(y, m, d), day) << date;
    const CivilDate civil = DateOfDay(day);
    ASSERT_EQ(civil.year, y) << date;
    ASSERT_EQ(civil.month, m) << date;
    ASSERT_EQ(civil.day, d) << date;
  }
}

// Runs `date -u -f <file>` once over all stamps; empty when date cannot be run.
std::vector<std::string> DateOfStamps(const std::vector<std::int64_t>& stamps,
                                      const testing::TempDir& dir) {
  {
    // The block closes the stream before the child starts, so no stamp is left in its buffer. The
    // '@' makes date read the number as seconds since 1970.
    std::ofstream in(dir.Host("stamps.txt"));
    for (std::int64_t s : stamps) in << '@' << s << '\n';
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string outPath = dir.Host("dates.txt");
  // Descriptor 1 is redirected in the child alone; the test's own output is untouched.
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  std::string inPath = dir.Host("stamps.txt");
  std::vector<std::string> args = {"date", "-u", "-f", inPath, "+%d.%m.%Y %H:%M:%S"};
  std::vector<char*> argv;
  // argv points into the strings of args, so args must not change from here until the spawn. The
  // null pointer added next ends the list.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  int rc = posix_spawnp(&pid, "date", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return {};
  int status = 0;
  // The output file is complete only once the child has ended, so the wait comes before the
  // reading.
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  std::vector<std::string> lines;
  std::ifstream out(outPath);
  for (std::string line; std::getline(out, line);) lines.push_back(line);
  return lines;
}

TEST(SecondsToDateAndClock, AgreeWithTheSystemDateCommand) {
  std::vector<std::int64_t> stamps;
  // A fixed start value gives the same stamps in each run, so a failure can be repeated.
  std::uint64_t state = 20261221;
  auto next = [&] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    // Leaves the upper 31 bits. The first loop thus draws from 0 to 2147483647, and the second,
    // with 2147483648 added, reaches up to 4294967295.
    return state >> 33;
  };
  for (int i = 0; i < 12000; ++i) stamps.push_back(static_cast<std::int64_t>(next() % 2147483648u));
  for (int i = 0; i < 2000; ++i) {
    stamps.push_back(2147483648ll + static_cast<std::int64_t>(next() % 5000000000ull));
  }
  // Day and year boundaries, leap days and the ends of the range.
  for (std::int64_t s : {0ll, 59ll, 86399ll, 86400ll, 68169599ll, 68169600ll, 951782399ll,
                         951868800ll, 2147483647ll, 4107455999ll, 4107542400ll, 4294967295ll}) {
    stamps.push_back(s);
  }
  testing::TempDir dir;
  std::vector<std::string> expected = DateOfStamps(stamps, dir);
  if (expected.empty()) GTEST_SKIP() << "the date command cannot be run here";
  // Lines and stamps are paired by index, so one line too few or too many would shift the
  // comparisons after it.
  ASSERT_EQ(expected.size(), stamps.size());
  int mismatches = 0;
  // Stops after five mismatches, as one wrong rule could otherwise report thousands.
  for (std::size_t i = 0; i < stamps.size() && mismatches < 5; ++i) {
    std::string ours = SecondsToDate(stamps[i]) + " " + SecondsToClock(stamps[i]);
    if (ours != expected[i]) {
      ++mismatches;
      ADD_FAILURE() << stamps[i] << ": " << ours << " vs " << expected[i];
    }
  }
}

}  // namespace
}  // namespace dk
