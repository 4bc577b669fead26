#include "db/mail_date.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>

#include "support/temp_dir.h"

namespace dk {
namespace {

// The start of a mail file as the mailbox keeps it: the header line, two lines of full
// stops, the title, the receive lines, the other header lines and the empty line.
std::string Mail(std::string_view receiveLines, std::string_view body = "Text\r\n") {
  return "TEST < DL1ABC @DB0XYZ $4A0123DB0XY #0   %!#!#! =!!! |P!!!!!!!!!!!!!!! \r\n" +
         std::string(139, '.') + "\r\n" + std::string(252, '.') + "\r\nTreffen\r\n" +
         std::string(receiveLines) + "From: DL1ABC @ DB0XYZ\r\nTo:   TEST @ DB0XYZ\r\n\r\n" +
         std::string(body);
}

TEST(NewestReceiveStamp, TheGreatestStampOfTheHeader) {
  struct Case {
    const char* name;
    std::string start;
    std::int64_t stamp;
  };
  const Case cases[] = {
      {"no receive line", Mail(""), 0},
      {"one line", Mail("R:240131/2359z @:DB0XYZ.#BAY.DEU.EU [Box]\r\n"), 1706745540},
      {"the greatest, not the topmost",
       Mail("R:231231/1200z @:DB0AAA\r\nR:240101/0800z @:DB0BBB\r\nR:231230/2300z @:DB0CCC\r\n"),
       1704096000},
      {"79 is 2079, 80 is 1980", Mail("R:800101/0000z @:DB0AAA\r\nR:791231/0000z @:DB0BBB\r\n"),
       3471206400},
      {"1980 alone", Mail("R:800101/0000z @:DB0AAA\r\n"), 315532800},
      {"no real date or time", Mail("R:241332/1200z\r\nR:240230/1200z\r\nR:240101/2460z\r\n"), 0},
      {"no stamp after R:", Mail("R:2401/0800z\r\nR: 240101/0800z\r\nX-R:240101/0800z\r\n"), 0},
      {"after the header", Mail("", "R:240101/0800z @:DB0BBB\r\n"), 0},
      {"a start without the header's end", "R:240229/1015\r\nFrom: x", 1709201700},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NewestReceiveStamp(c.start), c.stamp);
  }
}

TEST(SecondsOf, LocalDateAndTimeAsTheDisplayShowsThem) {
  EXPECT_EQ(SecondsOf(LocalTime{2024, 1, 31, 23, 59, 59}), 1706745599);
  EXPECT_EQ(SecondsOf(LocalTime{1970, 1, 1, 0, 0, 0}), 0);
}

// The local date and time of `when`, as seconds the display shows: worked out by the C
// library, not by the code under test.
std::int64_t LocalSecondsOf(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  return static_cast<std::int64_t>(timegm(&local));
}

void SetWritten(const std::string& host, std::time_t when) {
  const timespec times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, host.c_str(), times, 0), 0);
}

TEST(MailDate, ReceiveStampElseTheFilesTime) {
  testing::TempDir dir;
  constexpr std::time_t kWritten = 1600000000;  // 13.09.2020, UTC
  dir.Write("stamped", Mail("R:240131/2359z @:DB0XYZ\r\n"));
  dir.Write("plain", Mail(""));
  SetWritten(dir.Host("stamped"), kWritten);
  SetWritten(dir.Host("plain"), kWritten);
  EXPECT_EQ(MailDate("stamped"), 1706745540);
  EXPECT_EQ(MailDate("plain"), LocalSecondsOf(kWritten));
  EXPECT_EQ(MailDate("missing"), 0);
}

TEST(MailDate, ReadsALongHeaderToItsEnd) {
  testing::TempDir dir;
  // Receive lines beyond the first piece read, and a body that has another.
  std::string lines;
  for (int i = 0; i < 200; ++i) lines += "R:200101/0000z @:DB0AAA.#BAY.DEU.EU [Relay]\r\n";
  lines += "R:240229/1015z @:DB0XYZ\r\n";
  dir.Write("long", Mail(lines, "R:250101/0000z\r\n" + std::string(100000, 'x')));
  EXPECT_EQ(MailDate("long"), 1709201700);
}

TEST(MailDate, NeverReadsThroughALinkNorAFileOfSeveralNames) {
  testing::TempDir dir;
  dir.Write("elsewhere", Mail("R:240131/2359z @:DB0XYZ\r\n"));
  std::filesystem::create_symlink(dir.Host("elsewhere"), dir.Host("linked"));
  ASSERT_EQ(::link(dir.Host("elsewhere").c_str(), dir.Host("second").c_str()), 0);
  EXPECT_EQ(MailDate("linked"), 0);
  EXPECT_EQ(MailDate("second"), 0);
  ASSERT_EQ(::mkfifo(dir.Host("fifo").c_str(), 0600), 0);
  EXPECT_EQ(MailDate("fifo"), 0);
}

}  // namespace
}  // namespace dk
