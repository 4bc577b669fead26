// `depotkeeper sort` and `depotkeeper append` run as the real binary, against main-menu
// items 10 and 9 on the screen with the same names typed.
#include "app/file_commands.h"

#include <gtest/gtest.h>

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

TEST(SortCommand, ASizeTheDialogRefusesIsAUsageError) {
  TempDir dir;
  dir.Write("data.qdv", kRecords);
  for (const char* size : {"1.5", ""}) {
    const auto result = RunDepotKeeper({"sort", "data.qdv", size});
    EXPECT_EQ(result.status, 2) << size;
    EXPECT_NE(result.err.find("Aufruf: depotkeeper"), std::string::npos);
  }
  EXPECT_EQ(dir.Read("data.qdv"), kRecords);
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
