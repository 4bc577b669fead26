// What `check` says of the undo store: a whole entry is no finding; a store others may
// enter, a store that is a link, and entries half made or broken are.
#include "check/undo_store_check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace dk {
namespace {

using testing::TempDir;

constexpr const char* kEntry = "BOX/.dkundo/00000001.USERS.QDV/";
constexpr const char* kManifest =
    "dkundo 1\nreplaced 1 2\nkept link\n\noperation F10\ntime 2026-12-22 10:00:00\n"
    "file USERS.QDV\nrecord-length 512\nrecord 2 0123456789abcdef e\nend\n";

std::vector<std::string> Findings(mode_t storeMode) {
  ::chmod("BOX/.dkundo", storeMode);
  ToolConfig config;
  config.mailboxPath = "BOX\\";
  CheckReport report;
  CheckUndoStore(config, report);
  std::vector<std::string> lines;
  for (const Finding& f : report.findings()) lines.push_back(f.file + ": " + f.problem);
  return lines;
}

void WriteWholeEntry(const TempDir& dir) {
  dir.Write(std::string(kEntry) + "version", std::string(1024, 'u'));
  dir.Write(std::string(kEntry) + "manifest", kManifest);
}

TEST(UndoStoreCheck, AWholeEntryIsNoFindingAndNoStoreIsNone) {
  TempDir dir;
  dir.MakeDir("BOX");
  EXPECT_EQ(Findings(0700), std::vector<std::string>{});
  WriteWholeEntry(dir);
  EXPECT_EQ(Findings(0700), std::vector<std::string>{});
}

// An append keeps no version, only a note of the bytes it added: that entry is whole
// without a version file; an entry that says it keeps one and has none is broken.
TEST(UndoStoreCheck, AnAppendsNoteNeedsNoVersion) {
  TempDir dir;
  const std::string append =
      "operation append\ntime 2026-12-22 10:00:00\nfile USERS.QDV\nrecord-size 512\n"
      "written 1024 512 0123456789abcdef\nend\n";
  dir.Write("BOX/.dkundo/00000001.USERS.QDV/manifest",
            "dkundo 1\nreplaced 0 0\nkept none\n\n" + append);
  EXPECT_EQ(Findings(0700), std::vector<std::string>{});
  dir.Write("BOX/.dkundo/00000002.USERS.QDV/manifest",
            "dkundo 1\nreplaced 0 0\nkept link\n\n" + append);
  EXPECT_EQ(Findings(0700),
            std::vector<std::string>{"BOX\\.dkundo\\00000002.USERS.QDV: Version ohne lesbares "
                                     "Manifest oder ohne Datei"});
}

TEST(UndoStoreCheck, ReportsItsModeAndItsBrokenEntries) {
  TempDir dir;
  WriteWholeEntry(dir);
  EXPECT_EQ(Findings(0755), std::vector<std::string>{"BOX\\.dkundo: Rechte 0755 statt 0700"});

  dir.MakeDir("BOX/.dkundo/00000002.USERS.QDV.new");
  dir.Write("BOX/.dkundo/00000003.HADR2.QDV/version", "x");  // its manifest is missing
  dir.Write("BOX/.dkundo/stray.txt", "x");
  std::vector<std::string> found = Findings(0700);
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found,
            (std::vector<std::string>{
                "BOX\\.dkundo\\00000002.USERS.QDV.new: halb angelegte Version liegengeblieben",
                "BOX\\.dkundo\\00000003.HADR2.QDV: Version ohne lesbares Manifest oder ohne Datei",
                "BOX\\.dkundo\\stray.txt: fremder Eintrag im Undo-Verzeichnis"}));
}

// An entry's name says which file it keeps. One that names no file of the mailbox (a way
// out of it, a part that is no name) is no entry any undo may take: it is a foreign one.
TEST(UndoStoreCheck, AnEntryNamingAWayOutOfTheMailboxIsForeign) {
  TempDir dir;
  const std::string append =
      "dkundo 1\nreplaced 0 0\nkept none\n\noperation append\ntime 2026-12-22 10:00:00\n"
      "file X.QDV\nrecord-size 0\nwritten 0 1 0123456789abcdef\nend\n";
  for (const char* name : {"00000001.\\..\\..\\X.QDV", "00000002.FWD+..+X.QDV",
                           "00000003.U+A+..+LIST.QDV", "00000004.A:B", "00000005.U++LIST.QDV"})
    dir.Write(std::string("BOX/.dkundo/") + name + "/manifest", append);
  const std::vector<std::string> found = Findings(0700);
  EXPECT_EQ(found.size(), 5u);
  for (const std::string& f : found)
    EXPECT_NE(f.find(": fremder Eintrag im Undo-Verzeichnis"), std::string::npos) << f;
}

TEST(UndoStoreCheck, AStoreThatIsALinkIsAFinding) {
  TempDir dir;
  dir.MakeDir("BOX");
  dir.MakeDir("elsewhere");
  ASSERT_EQ(::symlink("../elsewhere", dir.Host("BOX/.dkundo").c_str()), 0);
  EXPECT_EQ(Findings(0700), std::vector<std::string>{"BOX\\.dkundo: ist kein Verzeichnis"});
}

// A board's save keeps its mail files beside the list's version in the entry. A run killed
// between a mail's link and its rename leaves the mail with a second name in the entry, one
// killed while it wrote the manifest anew a half one: both are findings, the whole mail
// versions are none.
TEST(UndoStoreCheck, ReportsWhatAKilledRunLeftInAnEntry) {
  TempDir dir;
  const std::string entry = "BOX/.dkundo/00000001.U+DL1ABC+LIST.QDV/";
  dir.Write(entry + "version", std::string(128, 'l'));
  dir.Write(entry + "manifest",
            "dkundo 1\nreplaced 1 2\nkept link\n\noperation list-save\ntime 2026-12-22 "
            "10:00:00\nfile U+DL1ABC+LIST.QDV\nend\n");
  dir.Write(entry + "mail-1000001", "alt");
  dir.Write("BOX/USER/DL1ABC/1000002", "live");
  ASSERT_EQ(
      ::link(dir.Host("BOX/USER/DL1ABC/1000002").c_str(), dir.Host(entry + "mail-1000002").c_str()),
      0);
  dir.Write(entry + "manifest.new", "dkundo 1\n");
  std::vector<std::string> found = Findings(0700);
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{
                       "BOX\\.dkundo\\00000001.U+DL1ABC+LIST.QDV\\mail-1000002: Datei mit "
                       "zweitem Namen liegengeblieben",
                       "BOX\\.dkundo\\00000001.U+DL1ABC+LIST.QDV\\manifest.new: halb "
                       "geschriebenes Manifest liegengeblieben"}));
}

}  // namespace
}  // namespace dk
