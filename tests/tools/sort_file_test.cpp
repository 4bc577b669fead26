#include "tools/sort_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/main_screen.h"
#include "platform/cp437.h"
#include "platform/fault_injection.h"
#include "support/mailbox_writes.h"
#include "support/temp_dir.h"
#include "support/test_app.h"

namespace dk {
namespace {

using testing::AppendBytes;
using testing::TempDir;
using testing::TestApp;

void Answer(TestApp& t, std::string_view name, std::string_view size) {
  t.console.Type(name);
  t.console.Press(kEnter);
  t.console.Type(size);
  t.console.Press(kEnter);
}

std::string Left(const TestApp& t, int row, int count) {
  return t.Row(row).substr(0, count);
}

TEST(SortSystemFile, ScreenAndFields) {
  TempDir dir;
  TestApp t;
  t.console.Type("users.qdv");
  t.console.Press(kEnter);
  EXPECT_THROW(SortSystemFile(t.app.console, t.app.footerNotice),
               ScriptUsedUp);  // stops in the size field
  const std::string_view lines[] = {
      "Systemdateien sortieren"_cp,
      "",
      "ACHTUNG! Offset muß stimmen, sonst wird die Datei zerstört!"_cp,
      "Die Dateien dannach nicht mehr im System verwenden,",
      "da evtl. der HASH nicht mehr übereinstimmt!"_cp,
      "",
      "Dateiname der zu sortierenden Datei: users.qdv   ",
      "Bytes pro Block                    :",
      "",
      "",
      "Datei       Bytes",
      "USER.QDV    512",
      "HADR2.QDV   256",
      "BID2.QDV    34",
      "LIST.QDV    128",
      "CHECK.QDV   128",
      "Textdatei   0",
  };
  for (int row = 1; row <= 17; ++row) {
    const std::string_view line = lines[row - 1];
    EXPECT_EQ(Left(t, row, static_cast<int>(line.size())), line) << "row " << row;
  }
  EXPECT_EQ(t.At(7, 38), (Cell{'u', kGrey, kBlack}));  // the name field, left in grey
  EXPECT_EQ(t.At(8, 38), (Cell{' ', kBlack, kCyan}));  // the size field with its cursor
  EXPECT_EQ(t.At(8, 49), (Cell{' ', kBlack, kRed}));   // 12 wide
  EXPECT_EQ(t.At(8, 50), (Cell{' ', kGrey, kBlack}));
  EXPECT_EQ(t.Row(18), std::string(80, ' '));
}

TEST(SortSystemFile, RecordSortShowsWaitingLineAndTrack) {
  TempDir dir;
  dir.Write("data.qdv", "EdBac");
  TestApp t;
  Answer(t, "data.qdv", "1");
  SortSystemFile(t.app.console, t.app.footerNotice);
  EXPECT_EQ(dir.Read("data.qdv"), "EaBcd");
  EXPECT_EQ(Left(t, 23, 29), "bitte warten...              ");
  EXPECT_EQ(t.At(23, 1), (Cell{'b', kLightCyan, kBlack}));
  EXPECT_EQ(t.At(23, 29), (Cell{' ', kLightCyan, kBlack}));
  EXPECT_EQ(t.At(23, 50), (Cell{' ', kLightRed, kBlue}));  // the track; 5 records show no bar
  EXPECT_EQ(t.At(23, 69), (Cell{' ', kLightRed, kBlue}));
  EXPECT_EQ(t.At(23, 70), (Cell{' ', kGrey, kBlack}));
  EXPECT_TRUE(t.app.footerNotice.empty());
}

// Size 0 and a size text that is no number both sort text lines, with no progress track.
TEST(SortSystemFile, SizeZeroOrNoNumberSortsTextLines) {
  for (std::string_view size : {"0", "abc", "0512"}) {
    TempDir dir;
    dir.Write("notes.txt", "zeta\r\nAlpha\r\nbeta\r\n");
    TestApp t;
    Answer(t, "notes.txt", size);
    if (size == "0512") t.console.Press(kEsc);  // 19 bytes, no record: not sorted then
    SortSystemFile(t.app.console, t.app.footerNotice);
    if (size == "0512") {
      EXPECT_EQ(dir.Read("notes.txt"), "zeta\r\nAlpha\r\nbeta\r\n");
      continue;
    }
    EXPECT_EQ(dir.Read("notes.txt"), "Alpha\r\nbeta\r\nzeta\r\n") << size;
    EXPECT_EQ(Left(t, 23, 15), "bitte warten...");
    EXPECT_EQ(t.At(23, 50).bg, kBlack) << size;
  }
}

TEST(SortSystemFile, NothingHappensWithoutNameOrSize) {
  struct Case {
    std::string_view name, size;
  } cases[] = {{"data.qdv", ""}, {"", "1"}, {"data.qdv", "-1"}, {"data.qdv", "1.5"}};
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write("data.qdv", "cba");
    TestApp t;
    Answer(t, c.name, c.size);
    SortSystemFile(t.app.console, t.app.footerNotice);
    EXPECT_EQ(dir.Read("data.qdv"), "cba");
    EXPECT_EQ(t.Row(23), std::string(80, ' ')) << c.name << "/" << c.size;
  }
  TempDir dir;
  dir.Write("data.qdv", "cba");
  TestApp t;
  t.console.Type("data.qdv");
  t.console.Press(kEsc);
  t.console.Type("1");
  t.console.Press(kEnter);
  SortSystemFile(t.app.console, t.app.footerNotice);
  EXPECT_EQ(dir.Read("data.qdv"), "cba");
}

// A size that does not fit the file is asked about, with the warning and the reason in
// view; only "Ja" sorts. A text sort of a record file of the mailbox is refused outright,
// also for a size text that is no number.
TEST(SortSystemFile, ASizeThatDoesNotFitIsAskedAbout) {
  // Out of order in records of 500 bytes too.
  const std::string users = std::string(512, 'z') + std::string(512, 'B') + std::string(512, 'a');
  struct Case {
    std::string size;
    std::vector<Key> answer;
    bool sorted;
  } cases[] = {
      {"500", {Key::Char(kEnter)}, false},                           // "Nein" is the first choice
      {"500", {Key::Char(kEsc)}, false},                             //
      {"500", {Key::Extended(kScanDown), Key::Char(kEnter)}, true},  // "Ja, trotzdem sortieren"
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write("users.qdv", users);
    TestApp t;
    Answer(t, "users.qdv", c.size);
    for (Key key : c.answer) t.console.Press(key);
    SortSystemFile(t.app.console, t.app.footerNotice);
    EXPECT_EQ(Left(t, 19, 59), "ACHTUNG! Offset muß stimmen, sonst wird die Datei zerstört!"_cp);
    EXPECT_EQ(t.At(19, 1).fg, kLightRed);
    EXPECT_EQ(Left(t, 20, 44), "users.qdv: die Datei hat 512 Bytes pro Block");
    EXPECT_EQ(dir.Read("users.qdv") != users, c.sorted) << c.answer.size();
    EXPECT_EQ(t.app.footerNotice, "");
  }
  for (std::string_view file : {"users.qdv", "2USERS.QDV", "LIST.QDV"}) {
    for (std::string_view size : {"0", "x"}) {
      TempDir dir;
      dir.Write(file, users);
      TestApp t;
      Answer(t, file, size);
      SortSystemFile(t.app.console, t.app.footerNotice);
      EXPECT_EQ(dir.Read(file), users);
      EXPECT_EQ(t.app.footerNotice.substr(0, file.size() + 26),
                std::string(file) + ": keine Textdatei, sondern")
          << file << " " << size;
      EXPECT_EQ(t.Row(23), std::string(80, ' '));
    }
  }
}

TEST(SortSystemFile, MissingFileIsToldAndCreatesNothing) {
  for (std::string_view size : {"512", "0"}) {
    TempDir dir;
    TestApp t;
    t.app.mainMenuChoice = MainItem::kSortFile;
    Answer(t, "users.qdv", size);
    EXPECT_EQ(RunMenuChoice(t.app), Next::MainScreen);
    EXPECT_FALSE(dir.Exists("users.qdv"));
    EXPECT_FALSE(dir.Exists("sort.tmp"));
    EXPECT_NE((t.Row(23) + t.Row(24)).find("Datei nicht gefunden."), std::string::npos);
    // The main screen that follows keeps the message in its footer.
    EXPECT_THROW(MainScreen(t.app), ScriptUsedUp);
    EXPECT_EQ(Left(t, 22, 21), "Datei nicht gefunden.");
  }
}

// A file on another file system cannot take sort.tmp's place by a rename: the sorted
// result is copied beside it and renamed there, and sort.tmp goes.
TEST(SortRecords, FileOnAnotherFileSystemIsReplacedBesideItself) {
  TempDir dir;
  char other[] = "/dev/shm/dktest-XXXXXX";
  if (::mkdtemp(other) == nullptr) GTEST_SKIP() << "no second file system";
  const std::string host = std::string(other) + "/data.qdv";
  std::FILE* f = std::fopen(host.c_str(), "wb");
  std::fputs("Xcba", f);
  std::fclose(f);
  TestApp t;
  SortRecords(t.app.console, t.app.footerNotice, host, 1);
  EXPECT_EQ(t.app.footerNotice, "");
  EXPECT_FALSE(dir.Exists("sort.tmp"));
  f = std::fopen(host.c_str(), "rb");
  char back[8] = {};
  EXPECT_EQ(std::fread(back, 1, sizeof back, f), 4u);
  std::fclose(f);
  EXPECT_EQ(std::string(back), "Xabc");
  std::remove(host.c_str());
  ::rmdir(other);
}

// The mailbox appends to the file while it is sorted (when the sort starts writing its
// result): the file is not replaced, and the sysop is told.
class SortOfAChangingFile : public ::testing::TestWithParam<const char*> {};

TEST_P(SortOfAChangingFile, IsRefusedAndTheFileKeepsTheMailboxsWrite) {
  TempDir dir;
  TestApp t;
  dir.Write("f.qdv", "1\r\nd\r\nb\r\na\r\n");
  bool played = false;
  // Once the lock holds its process number, the next change is the sort's own.
  const auto locked = [&] {
    return dir.Exists(".F.QDV.dklock") && !dir.Read(".F.QDV.dklock").empty();
  };
  RunBeforeFileChanges([&](std::int64_t) {
    if (!played && locked()) played = AppendBytes(dir.Host("f.qdv"), "c\r\n");
  });
  Answer(t, "f.qdv", GetParam());
  SortSystemFile(t.app.console, t.app.footerNotice);
  ResetFileChanges();
  EXPECT_TRUE(played);
  EXPECT_EQ(dir.Read("f.qdv"), "1\r\nd\r\nb\r\na\r\nc\r\n");
  EXPECT_EQ(t.app.footerNotice, "Datei wurde beim Sortieren ge\x84ndert, nicht sortiert.");
}

INSTANTIATE_TEST_SUITE_P(TextAndRecords, SortOfAChangingFile, ::testing::Values("0", "3"));

// A file of two hard links is not replaced (the other name would keep the old records):
// the sort fails with the reason, the file stays as it was and sort.tmp keeps the result.
TEST(SortRecords, RefusedReplaceKeepsTheFileAndSortTmp) {
  TempDir dir;
  dir.Write("data.qdv", "Xcba");
  ASSERT_EQ(::link("data.qdv", "second.qdv"), 0);
  TestApp t;
  SortRecords(t.app.console, t.app.footerNotice, "data.qdv", 1);
  EXPECT_EQ(t.app.footerNotice,
            "Datei nicht gefunden.\ndata.qdv bleibt unber\x81hrt: mehrere harte Links");
  EXPECT_EQ(dir.Read("sort.tmp"), "Xabc");
  EXPECT_EQ(dir.Read("data.qdv"), "Xcba");
  EXPECT_EQ(dir.Read("second.qdv"), "Xcba");
}

}  // namespace
}  // namespace dk
