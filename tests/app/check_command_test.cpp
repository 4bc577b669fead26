// `depotkeeper check` run as the real binary: what it prints, its exit status, and that it
// changes nothing.
#include "app/check_command.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "platform/cp437.h"
#include "platform/text_output.h"
#include "support/other_identity.h"
#include "support/run_binary.h"
#include "support/sound_mailbox.h"

namespace dk {
namespace {

using testing::ReadFileTree;
using testing::RunDepotKeeper;
using testing::SoundMailbox;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t end = text.find('\n', pos);
    lines.push_back(text.substr(pos, end - pos));
    if (end == std::string::npos) break;
    pos = end + 1;
  }
  return lines;
}

TEST(CheckCommand, SoundMailboxExitsZeroWithTheSum) {
  SoundMailbox box;
  const auto result = RunDepotKeeper({"check"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "13 Dateien gelesen, 0 Befunde.\n");
  EXPECT_EQ(result.err, "");  // no progress: standard error is no terminal
}

// One fault of every kind at once: each is named at the start of its line, and the mailbox
// stays byte for byte as it was.
TEST(CheckCommand, NamesEveryFaultExitsOneAndChangesNoByte) {
  SoundMailbox box;
  box.dir.Write("BOX/users.qdv", std::string(1030, '\0'));
  std::string second = box.user2.Bytes();
  second.replace(126, 2, "  ");
  box.dir.Write("BOX/USER/QA1ABC/LIST.QDV", box.user1.Bytes() + second + "12345");
  std::filesystem::remove(box.dir.Host("BOX/INFO/TECH/LINUX/1000011"));
  box.dir.Write("BOX/USER/QA1ABC/1000001", "kurz\r\n");
  box.dir.Write("BOX/USER/QA1ABC/1000002", testing::MailFileBytes("QA1ABC", "QA9ZZZ", "X"));
  box.dir.Write("BOX/USER/QA1ABC/1000077", "x\r\n");
  box.dir.Write("BOX/2users.qdv", "");
  box.dir.Write("BOX/temp/dpkr2.tmp", "");
  box.dir.Write("sort.tmp", "");
  box.dir.Write("BOX/USER/QA1ABC/.LIST.QDV.dk99.tmp", "");
  box.dir.Write("BOX/FWD/U_QB0BOX.QDV", "QA7NOB/1000001 100\r\nQA1ABC/1999999 100\r\n");
  const testing::FileTree before = ReadFileTree(box.dir.path());

  const auto result = RunDepotKeeper({"check"});
  EXPECT_EQ(result.status, 1);
  const std::vector<std::string> expectedStarts = {
      "BOX\\users.qdv: Länge 1030 Bytes",
      "BOX\\2users.qdv: Arbeitsdatei liegengeblieben",
      "BOX\\temp\\dpkr2.tmp: Arbeitsdatei liegengeblieben",
      "sort.tmp: Arbeitsdatei liegengeblieben",
      "BOX\\USER\\QA1ABC\\LIST.QDV: Länge 261 Bytes",
      "BOX\\USER\\QA1ABC\\LIST.QDV: Zeile 2 endet nicht mit CR LF",
      "BOX\\USER\\QA1ABC\\1000001: Maildatei hat weniger als vier Zeilen",
      "BOX\\USER\\QA1ABC\\1000002: Absender QA9ZZZ in der Kopfzeile, QA2DEF in der Liste",
      "BOX\\USER\\QA1ABC\\1000002: BID X in der Kopfzeile, 1000002QA0BO in der Liste",
      "BOX\\USER\\QA1ABC\\1000077: Maildatei steht in keiner Zeile der LIST.QDV",
      "BOX\\USER\\QA1ABC\\.LIST.QDV.dk99.tmp: Zwischendatei",
      "BOX\\INFO\\TECH\\LINUX\\1000011: Maildatei fehlt",
      "BOX\\FWD\\U_QB0BOX.QDV: Zeile 1: Board QA7NOB gibt es nicht",
      "BOX\\FWD\\U_QB0BOX.QDV: Zeile 2: Mail 1999999 steht nicht in der Liste",
  };
  const std::vector<std::string> lines = Lines(result.out);
  ASSERT_EQ(lines.size(), expectedStarts.size() + 1) << result.out;
  for (const std::string& start : expectedStarts) {
    bool found = false;
    for (const std::string& line : lines) found = found || line.starts_with(start);
    EXPECT_TRUE(found) << start << "\n" << result.out;
  }
  EXPECT_EQ(lines.back(), "12 Dateien gelesen, 14 Befunde.");
  EXPECT_EQ(ReadFileTree(box.dir.path()), before);
}

// What is no file at a name the check reads: it is looked at, never opened (a FIFO would keep
// the check waiting for a writer, a device may act on being opened), and named.
struct NoFileCase {
  const char* name;
  const char* path;  // in the sound mailbox
  std::function<void(const std::string& host)> plant;
  const char* finding;
};

void PlantFifo(const std::string& host) {
  std::filesystem::remove(host);
  ASSERT_EQ(::mkfifo(host.c_str(), 0600), 0) << host;
}

// A character device like /dev/null; making one needs root.
void PlantDevice(const std::string& host) {
  if (::geteuid() != 0) GTEST_SKIP() << "making a device needs root";
  std::filesystem::remove(host);
  ASSERT_EQ(::mknod(host.c_str(), S_IFCHR | 0600, ::makedev(1, 3)), 0) << host;
}

std::function<void(const std::string&)> PlantLinkTo(std::string target) {
  return [target](const std::string& host) {
    std::filesystem::remove(host);
    std::filesystem::create_symlink(target, host);
  };
}

void PrintTo(const NoFileCase& c, std::ostream* os) {
  *os << c.name;
}

class CheckCommandWithoutFile : public ::testing::TestWithParam<NoFileCase> {};

TEST_P(CheckCommandWithoutFile, EndsAndNamesIt) {
  SoundMailbox box;
  const NoFileCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(c.plant(box.dir.Host(c.path)));
  if (IsSkipped()) return;
  const auto result = RunDepotKeeper({"check"}, std::chrono::seconds(5));
  ASSERT_FALSE(result.timedOut) << "the check waited";
  EXPECT_EQ(result.status, 1) << result.out << result.err;
  const std::vector<std::string> lines = Lines(result.out);
  EXPECT_NE(std::find(lines.begin(), lines.end(), c.finding), lines.end()) << result.out;
}

std::vector<NoFileCase> NoFileCases() {
  return {
      {"FifoAsListedMail", "BOX/USER/QA1ABC/1000002", PlantFifo,
       "BOX\\USER\\QA1ABC\\1000002: ist eine FIFO, keine Maildatei (Zeile 2 der LIST.QDV)"},
      {"DeviceLinkAsListedMail", "BOX/USER/QA1ABC/1000001", PlantLinkTo("/dev/zero"),
       "BOX\\USER\\QA1ABC\\1000001: ist ein symbolischer Link, keine Maildatei (Zeile 1 der "
       "LIST.QDV)"},
      {"FifoAsRecordFile", "BOX/users.qdv", PlantFifo,
       "BOX\\users.qdv: ist eine FIFO, keine Datei"},
      {"FifoAsList", "BOX/USER/QA1ABC/LIST.QDV", PlantFifo,
       "BOX\\USER\\QA1ABC\\LIST.QDV: ist eine FIFO, keine Datei"},
      {"DeviceLinkAsList", "BOX/INFO/TECH/LINUX/LIST.QDV", PlantLinkTo("/dev/zero"),
       "BOX\\INFO\\TECH\\LINUX\\LIST.QDV: ist ein symbolischer Link auf ein Gerät"},
      {"DeviceAsListedMail", "BOX/USER/QA1ABC/1000002", PlantDevice,
       "BOX\\USER\\QA1ABC\\1000002: ist ein Gerät, keine Maildatei (Zeile 2 der LIST.QDV)"},
      {"DeviceAsImportScratch", "BOX/temp/import.tmp", PlantDevice,
       "BOX\\temp\\import.tmp: ist ein Gerät an Stelle einer Arbeitsdatei"},
      {"FifoAsBoardWorkList", "BOX/temp/dpkr2.tmp", PlantFifo,
       "BOX\\temp\\dpkr2.tmp: ist eine FIFO an Stelle einer Arbeitsdatei"},
      {"DeviceLinkAsSortResult", "sort.tmp", PlantLinkTo("/dev/zero"),
       "sort.tmp: ist ein symbolischer Link an Stelle einer Arbeitsdatei"},
  };
}

INSTANTIATE_TEST_SUITE_P(CheckCommand, CheckCommandWithoutFile, ::testing::ValuesIn(NoFileCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CheckCommand, TakesTheSettingsFromTheDirectoryNamed) {
  SoundMailbox box;
  testing::TempDir elsewhere;  // the current directory now, without DPKR.CFG
  EXPECT_EQ(RunDepotKeeper({"check"}).status, 2);
  const auto result = RunDepotKeeper({"check", box.dir.path()});
  EXPECT_EQ(result.status, 0) << result.out << result.err;
}

TEST(CheckCommand, CannotRunWithoutSettingsOrMailbox) {
  {
    testing::TempDir empty;
    const auto result = RunDepotKeeper({"check"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "depotkeeper check: DPKR.CFG nicht gefunden\n");
  }
  {
    testing::TempDir noMailbox;
    noMailbox.Write("DPKR.CFG", "QDVPATH GONE\\\r\n");
    const auto result = RunDepotKeeper({"check"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "depotkeeper check: Mailbox-Verzeichnis GONE\\ nicht gefunden\n");
  }
  EXPECT_EQ(RunDepotKeeper({"check", "/no/such/directory"}).status, 2);
}

// Progress only for a person watching standard error; it is wiped before the findings.
TEST(CheckCommand, ShowsProgressOnlyOnATerminal) {
  SoundMailbox box;
  for (int i = 0; i < 100; ++i) box.dir.MakeDir("BOX/USER/QB" + std::to_string(1000 + i));
  StringOutput out, pipe, terminal(true);
  EXPECT_EQ(RunCheckCommand({}, out, pipe), 0);
  EXPECT_EQ(pipe.text(), "");
  EXPECT_EQ(RunCheckCommand({}, out, terminal), 0);
  EXPECT_TRUE(terminal.text().starts_with(std::string("\rBoards geprüft: 100"_cp)))
      << Cp437ToUtf8(terminal.text());
  EXPECT_TRUE(terminal.text().ends_with("\r"));
  EXPECT_EQ(out.text().find("Boards"), std::string::npos);
}

std::vector<std::string> FindingsOf(const std::string& out) {
  std::vector<std::string> lines = Lines(out);
  if (!lines.empty()) lines.pop_back();  // the sum
  return lines;
}

// As root the check works with the rights of the mailbox directory's owner: the mailbox is
// given to daemon first, so that a mode keeps the check out as it keeps out the mailbox's
// user.
void MakeUnreadable(SoundMailbox& box, const std::string& path) {
  if (::geteuid() == 0) {
    const testing::Account daemon = testing::Daemon();
    testing::ChownTree(box.dir.Host("BOX"), daemon.uid, daemon.gid);
  }
  ASSERT_EQ(::chmod(box.dir.Host(path).c_str(), 0), 0) << path;
}

// What the check cannot read is named as such, never as missing nor as sound.
TEST(CheckCommand, NamesWhatItCannotReadApartFromWhatIsMissing) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"BOX/FWD", "BOX\\FWD: Verzeichnis nicht lesbar"},
      {"BOX/temp", "BOX\\temp: Verzeichnis nicht lesbar"},
      {"BOX/USER", "BOX\\USER: Verzeichnis nicht lesbar"},
      {"BOX/INFO/TECH/LINUX", "BOX\\INFO\\TECH\\LINUX: Verzeichnis nicht lesbar"},
      {"BOX/users.qdv", "BOX\\users.qdv: Datei nicht lesbar"},
      {"BOX/init.qdv", "BOX\\init.qdv: Initdatei nicht lesbar"},
  };
  for (const auto& [path, finding] : cases) {
    SoundMailbox box;
    ASSERT_NO_FATAL_FAILURE(MakeUnreadable(box, path));
    const auto result = RunDepotKeeper({"check"});
    EXPECT_EQ(result.status, 1) << path << "\n" << result.out << result.err;
    const std::vector<std::string> findings = FindingsOf(result.out);
    EXPECT_NE(std::find(findings.begin(), findings.end(), finding), findings.end()) << result.out;
    for (const std::string& line : findings) EXPECT_EQ(line.find("fehlt"), std::string::npos);
  }
  SoundMailbox box;
  std::filesystem::remove(box.dir.Host("BOX/users.qdv"));
  EXPECT_EQ(FindingsOf(RunDepotKeeper({"check"}).out),
            (std::vector<std::string>{"BOX\\users.qdv: Datei fehlt"}));
}

// An init file that names no board tree is one finding with its cause; the mailbox
// directory is not taken for a tree of boards, neither for their lists nor for their rights.
TEST(CheckCommand, AnInitFileWithoutBoardTreesIsOneFindingWithItsCause) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"", {"BOX\\init.qdv: Initdatei ist leer"}},
      {"\r\n\r\n", {"BOX\\init.qdv: Initdatei nennt weder USERPATH noch INFOPATH"}},
      {"MYCALL QA0BOX\r\nINFOPATH BOX\\INFO\r\n",
       {"BOX\\init.qdv: Initdatei nennt keinen USERPATH"}},
      {"MYCALL QA0BOX\r\nUSERPATH BOX\\USER\r\n",
       {"BOX\\init.qdv: Initdatei nennt keinen INFOPATH"}},
  };
  for (const auto& [init, findings] : cases) {
    SoundMailbox box;
    box.dir.Write("BOX/init.qdv", init);
    // Root's mail file in daemon's mailbox: a finding of the board tree's rights, were the
    // mailbox directory taken for a tree.
    if (::geteuid() == 0) {
      const testing::Account daemon = testing::Daemon();
      testing::ChownTree(box.dir.Host("BOX"), daemon.uid, daemon.gid);
      ASSERT_EQ(::lchown(box.dir.Host("BOX/USER/QA1ABC/1000001").c_str(), 0, 0), 0);
    }
    const auto result = RunDepotKeeper({"check"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(FindingsOf(result.out), findings) << result.out;
  }
}

TEST(CheckCommand, AnEmptyRecordFileIsAFinding) {
  for (const char* file : {"users.qdv", "hadr2.qdv", "bids2.qdv"}) {
    SoundMailbox box;
    box.dir.Write(std::string("BOX/") + file, "");
    const auto result = RunDepotKeeper({"check"});
    EXPECT_EQ(result.status, 1) << file;
    EXPECT_EQ(FindingsOf(result.out), (std::vector<std::string>{std::string("BOX\\") + file +
                                                                ": Datei ist leer, ohne Satz 1"}));
  }
}

// A list of zeros has two findings a row: the first few of the file are shown, then how many
// more there are; the sum counts them all. The list is longer than the check reads at once:
// the row after the zeros still names its mail, which is then checked and no leftover.
TEST(CheckCommand, ShowsABoundedNumberOfFindingsPerFile) {
  SoundMailbox box;
  box.dir.Write("BOX/INFO/TECH/LINUX/LIST.QDV", std::string(128 * 10000, '\0') + box.info1.Bytes());
  const auto result = RunDepotKeeper({"check"});
  EXPECT_EQ(result.status, 1);
  const std::vector<std::string> lines = Lines(result.out);
  const std::string list = "BOX\\INFO\\TECH\\LINUX\\LIST.QDV: ";
  std::vector<std::string> expected;
  for (int row = 1; row <= 10; ++row) {
    expected.push_back(list + "Zeile " + std::to_string(row) + " endet nicht mit CR LF");
    expected.push_back(list + "Zeile " + std::to_string(row) + " nennt keine Maildatei");
  }
  expected.push_back(list + "... und 19980 weitere");
  expected.push_back("13 Dateien gelesen, 20000 Befunde.");
  EXPECT_EQ(lines, expected) << result.out;
}

// Every import leaves its scratch file behind on purpose: it is no leftover. Something that
// is no file there still is a finding (see CheckNoFile).
TEST(CheckCommand, TheImportScratchFileIsNoLeftover) {
  SoundMailbox box;
  box.dir.Write("BOX/temp/import.tmp", testing::MailFileBytes("QA1ABC", "QA2DEF", "X"));
  const auto result = RunDepotKeeper({"check"});
  EXPECT_EQ(result.status, 0) << result.out;
  EXPECT_EQ(result.out, "13 Dateien gelesen, 0 Befunde.\n");
}

// With --host-paths each finding names the file as the shell names it: an absolute path
// with "/", whichever directory the check was given.
TEST(CheckCommand, HostPathsCanBePastedIntoAShell) {
  SoundMailbox box;
  box.dir.Write("BOX/2users.qdv", "");
  box.dir.Write("BOX/USER/QA1ABC/1000077", "x\r\n");
  testing::TempDir elsewhere;
  const std::string root = std::filesystem::canonical(box.dir.path()).string();
  const auto result = RunDepotKeeper({"check", "--host-paths", box.dir.path()});
  EXPECT_EQ(result.status, 1);
  const std::vector<std::string> expected = {
      root + "/BOX/2users.qdv: Arbeitsdatei liegengeblieben",
      root + "/BOX/USER/QA1ABC/1000077: Maildatei steht in keiner Zeile der LIST.QDV"};
  EXPECT_EQ(FindingsOf(result.out), expected) << result.out;
  for (const std::string& line : FindingsOf(result.out)) {
    const std::string path = line.substr(0, line.find(": "));
    EXPECT_TRUE(std::filesystem::exists(path)) << path;
  }
}

}  // namespace
}  // namespace dk
