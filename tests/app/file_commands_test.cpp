// `depotkeeper sort` and `depotkeeper append` run as the real binary, against main-menu
// items 10 and 9 on the screen with the same names typed.
#include "app/file_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/keys.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"
#include "support/test_app.h"
#include "tools/append_dialog.h"
#include "tools/sort_file.h"

namespace dk {
namespace {

using testing::RunDepotKeeper;
using testing::TempDir;
using testing::TestApp;

// Five records of four bytes: the header stays first, the rest sorts without regard to
// case, equal ones in reverse.
constexpr const char* kRecords = "HEADzz01bb02ZZ01aa03";
// Text lines, one without its CR LF at the end.
constexpr const char* kLines = "pear\r\nApple\r\nbanana\r\napple";

std::string SortedOnScreen(const std::string& bytes, const std::string& sizeText) {
  TempDir dir;
  dir.Write("data.qdv", bytes);
  TestApp t;
  for (const std::string& field : {std::string("data.qdv"), sizeText}) {
    t.console.Type(field);
    t.console.Press(kEnter);
  }
  SortSystemFile(t.app.console, t.app.footerNotice);
  EXPECT_EQ(t.app.footerNotice, "");
  return dir.Read("data.qdv");
}

std::string SortedByCommand(const std::string& bytes, const std::string& sizeText) {
  TempDir dir;
  dir.Write("data.qdv", bytes);
  const auto result = RunDepotKeeper({"sort", "data.qdv", sizeText});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out + result.err, "");
  return dir.Read("data.qdv");
}

TEST(SortCommand, GivesTheBytesOfTheScreensSort) {
  EXPECT_EQ(SortedByCommand(kRecords, "4"), "HEADaa03bb02ZZ01zz01");
  EXPECT_EQ(SortedByCommand(kRecords, "4"), SortedOnScreen(kRecords, "4"));
  EXPECT_EQ(SortedByCommand(kLines, "0"), SortedOnScreen(kLines, "0"));
  EXPECT_EQ(SortedByCommand(kLines, "0"), "Apple\r\napple\r\nbanana\r\npear\r\n");
}

TEST(SortCommand, AMissingFileFailsWithTheScreensMessage) {
  TempDir dir;
  const auto result = RunDepotKeeper({"sort", "nichtda.qdv", "34"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "nichtda.qdv: Datei nicht gefunden.\n");
}

// Only a whole decimal number is a size: a typo must not sort a record file as text.
TEST(SortCommand, ASizeThatIsNoWholeNumberIsAUsageError) {
  TempDir dir;
  dir.Write("data.qdv", kRecords);
  for (const char* size :
       {"x", "abc", "0.0", "1e3", "1,5", "1.5", "+4", " 4", "4 ", "", "99999999999999999999"}) {
    const auto result = RunDepotKeeper({"sort", "data.qdv", size});
    EXPECT_EQ(result.status, 2) << size;
    EXPECT_NE(result.err.find("keine Satzgröße in ganzen Bytes: " + std::string(size)),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("Aufruf: depotkeeper"), std::string::npos);
  }
  EXPECT_EQ(dir.Read("data.qdv"), kRecords);
  EXPECT_FALSE(dir.Exists("sort.tmp"));
}

// 20 records of 512 bytes, in descending order after the first.
std::string UserRecords() {
  std::string bytes;
  for (char c = 'T'; c >= 'A'; --c) bytes += std::string(512, c);
  return bytes;
}

// A size that does not fit the file is refused with the dialog's warning; --force sorts
// all the same. A text sort of a mailbox record file is refused even then.
TEST(SortCommand, ASizeThatDoesNotFitIsRefusedUnlessForced) {
  const std::string users = UserRecords();
  struct Case {
    std::string file;
    std::string size;
    std::string reason;  // empty: it sorts
    bool forcedSorts;
  } cases[] = {
      {"users.qdv", "500", "die Datei hat 512 Bytes pro Block", true},
      {"USERS.QDV", "1024", "die Datei hat 512 Bytes pro Block", true},
      {"2users.qdv", "256", "die Datei hat 512 Bytes pro Block", true},
      {"BOX/hadr2.qdv", "512", "die Datei hat 256 Bytes pro Block", true},
      {"bids2.qdv", "1", "die Datei hat 34 Bytes pro Block", true},
      {"BOX/USER/QA1ABC/LIST.QDV", "512", "die Datei hat 128 Bytes pro Block", true},
      {"data.bin", "3000", "Länge 10240 Bytes ist kein Vielfaches von 3000", true},
      {"data.bin", "7", "Länge 10240 Bytes ist kein Vielfaches von 7", true},
      {"users.qdv", "0", "keine Textdatei, sondern 512 Bytes pro Block", false},
      {"2USERS.QDV", "0", "keine Textdatei, sondern 512 Bytes pro Block", false},
      {"BOX/USER/QA1ABC/list.qdv", "0", "keine Textdatei, sondern 128 Bytes pro Block", false},
      {"users.qdv", "512", "", true},
      {"data.bin", "1024", "", true},
      {"notes.txt", "0", "", true},
  };
  for (const Case& c : cases) {
    for (bool force : {false, true}) {
      TempDir dir;
      dir.Write(c.file, users);
      std::vector<std::string> args = {"sort", c.file, c.size};
      if (force) args.insert(args.begin() + 1, "--force");
      const auto result = RunDepotKeeper(args);
      const bool sorts = c.reason.empty() || (force && c.forcedSorts);
      SCOPED_TRACE(c.file + " " + c.size + (force ? " --force" : ""));
      EXPECT_EQ(result.status, sorts ? 0 : 2) << result.err;
      if (sorts) {
        EXPECT_NE(dir.Read(c.file), users);
        continue;
      }
      EXPECT_EQ(dir.Read(c.file), users);
      EXPECT_FALSE(dir.Exists("sort.tmp"));
      EXPECT_EQ(result.err, c.file +
                                ": ACHTUNG! Offset muß stimmen, sonst wird die Datei zerstört!\n" +
                                c.file + ": " + c.reason + ", nicht sortiert" +
                                (c.forcedSorts ? " (--force sortiert trotzdem)" : "") + ".\n");
    }
  }
}

ino_t InodeOf(const std::string& host) {
  struct stat st {};
  EXPECT_EQ(::stat(host.c_str(), &st), 0) << host;
  return st.st_ino;
}

// A file already in order is left as it is, on the screen and by the command: the same
// file, not a copy of it.
TEST(SortCommand, ASortedFileIsNotReplaced) {
  struct Case {
    std::string bytes;
    std::string size;
  } cases[] = {
      {"HEADaa03bb02ZZ01", "4"},
      {"zzzzAAAAAAAAbbbb", "4"},  // equal records alike to the byte
      {"one", "3"},               // a single record
      {"", "4"},
      {"Apple\r\napple\r\nbanana\r\npear\r\n", "0"},
      {"a\nb\nc\n", "0"},
  };
  for (const Case& c : cases) {
    for (bool onScreen : {false, true}) {
      TempDir dir;
      dir.Write("data.qdv", c.bytes);
      const ino_t before = InodeOf(dir.Host("data.qdv"));
      if (onScreen) {
        TestApp t;
        for (const std::string& field : {std::string("data.qdv"), c.size}) {
          t.console.Type(field);
          t.console.Press(kEnter);
        }
        SortSystemFile(t.app.console, t.app.footerNotice);
        EXPECT_EQ(t.app.footerNotice, "");
      } else {
        EXPECT_EQ(RunDepotKeeper({"sort", "data.qdv", c.size}).status, 0);
      }
      SCOPED_TRACE(c.bytes + " by " + c.size + (onScreen ? " on the screen" : ""));
      EXPECT_EQ(dir.Read("data.qdv"), c.bytes);
      EXPECT_EQ(InodeOf(dir.Host("data.qdv")), before);
      EXPECT_FALSE(dir.Exists("sort.tmp"));
    }
  }
  // Equal but for case, the sort reverses them: that is a change.
  TempDir dir;
  dir.Write("data.qdv", "HEADabcdABCD");
  const ino_t before = InodeOf(dir.Host("data.qdv"));
  EXPECT_EQ(RunDepotKeeper({"sort", "data.qdv", "4"}).status, 0);
  EXPECT_EQ(dir.Read("data.qdv"), "HEADABCDabcd");
  EXPECT_NE(InodeOf(dir.Host("data.qdv")), before);
}

// A file another DepotKeeper works on (its lock names a running process: this test) is
// neither sorted nor appended to.
TEST(FileCommands, AFileAnotherDepotKeeperHoldsIsLeftAlone) {
  TempDir dir;
  dir.Write("data.qdv", kRecords);
  dir.Write("mehr.qdv", "neu\r\n");
  const std::string pid = std::to_string(::getpid());
  dir.Write(".DATA.QDV.dklock", pid + "\n");
  const std::string told =
      "data.qdv: in Arbeit bei einem anderen DepotKeeper (Prozess " + pid + ")\n";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"sort", "data.qdv", "4"},
        std::vector<std::string>{"append", "data.qdv", "mehr.qdv"}}) {
    const auto result = RunDepotKeeper(args);
    EXPECT_EQ(result.status, 2) << args[0];
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, told);
    EXPECT_EQ(dir.Read("data.qdv"), kRecords);
  }
  EXPECT_EQ(dir.Read(".DATA.QDV.dklock"), pid + "\n");
  // On the screen alike, told in the footer of the main screen.
  TestApp t;
  for (const char* field : {"data.qdv", "4"}) {
    t.console.Type(field);
    t.console.Press(kEnter);
  }
  SortSystemFile(t.app.console, t.app.footerNotice);
  EXPECT_EQ(t.app.footerNotice, "data.qdv " + told.substr(10, told.size() - 11));
  EXPECT_EQ(dir.Read("data.qdv"), kRecords);
  TestApp a;
  for (const char* field : {"data.qdv", "mehr.qdv"}) {
    a.console.Type(field);
    a.console.Press(kEnter);
  }
  AppendSystemFile(a.app.console, a.app.footerNotice);
  EXPECT_EQ(a.app.footerNotice, "data.qdv " + told.substr(10, told.size() - 11));
  EXPECT_EQ(dir.Read("data.qdv"), kRecords);
  // Once that one is done, the sort goes ahead and leaves no lock.
  std::filesystem::remove(dir.Host(".DATA.QDV.dklock"));
  EXPECT_EQ(RunDepotKeeper({"sort", "data.qdv", "4"}).status, 0);
  EXPECT_EQ(dir.Read("data.qdv"), "HEADaa03bb02ZZ01zz01");
  EXPECT_FALSE(dir.Exists(".DATA.QDV.dklock"));
}

std::string AppendedOnScreen(const std::string& target, const std::string& source) {
  TempDir dir;
  dir.Write("ziel.qdv", target);
  dir.Write("mehr.qdv", source);
  TestApp t;
  for (const char* field : {"ziel.qdv", "mehr.qdv"}) {
    t.console.Type(field);
    t.console.Press(kEnter);
  }
  AppendSystemFile(t.app.console, t.app.footerNotice);
  // The screen writes the line right after the second field, on from row 7.
  EXPECT_EQ((t.Row(7).substr(47) + t.Row(8)).substr(0, 44),
            "Datei mehr.qdv wird an ziel.qdv angeh\x84ngt...");
  return dir.Read("ziel.qdv");
}

TEST(AppendCommand, GivesTheBytesOfTheScreensAppendAndItsMessages) {
  const std::string target(1000, 'T');
  const std::string source = std::string(300, '\0') + "S\r\n";
  TempDir dir;
  dir.Write("ziel.qdv", target);
  dir.Write("mehr.qdv", source);
  const auto result = RunDepotKeeper({"append", "ziel.qdv", "mehr.qdv"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "Datei mehr.qdv wird an ziel.qdv angehängt...\nfertig.\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(dir.Read("ziel.qdv"), target + source);
  EXPECT_EQ(dir.Read("ziel.qdv"), AppendedOnScreen(target, source));
}

TEST(AppendCommand, AMissingFileFailsAndCreatesNothing) {
  TempDir dir;
  const auto result = RunDepotKeeper({"append", "ziel.qdv", "nichtda.qdv"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "Datei nicht gefunden.\n");
  EXPECT_FALSE(dir.Exists("ziel.qdv"));
}

TEST(AppendCommand, ATargetThatIsNoFileIsToldWithItsReason) {
  TempDir dir;
  dir.MakeDir("ziel.qdv");
  dir.Write("quelle.qdv", "neu\r\n");
  const auto result = RunDepotKeeper({"append", "ziel.qdv", "quelle.qdv"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "Datei nicht gefunden.\nziel.qdv bleibt unber\xC3\xBChrt: keine Datei\n");
}

}  // namespace
}  // namespace dk
