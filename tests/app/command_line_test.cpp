/*
 * Checks how command-line arguments become a command, at two levels. The CommandLine tests call
 * ParseCommandLine in this process and compare the fields of its result. The CommandLineBinary
 * tests start the built program, through RunDepotKeeper or through the shell where standard output
 * must be redirected, and compare exit status, output and the files left behind. There the TempDir
 * or SoundMailbox has to be made before the run: it sets the current directory, in which the
 * program resolves relative names such as "data.qdv".
 */
#include "app/command_line.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <sstream>

#include "app/program_version.h"
#include "support/run_binary.h"
#include "support/sound_mailbox.h"
#include "support/temp_dir.h"

namespace dk {
namespace {

using testing::RunDepotKeeper;

// Each block pairs an option with a call that lacks it, so that a flag stuck at true is noticed as
// well as one that is not read.
TEST(CommandLine, ReadsEachCommand) {
  EXPECT_EQ(ParseCommandLine({}).command, Command::Screen);
  EXPECT_EQ(ParseCommandLine({"check"}).command, Command::Check);
  EXPECT_EQ(ParseCommandLine({"check", "/srv/box"}).operands,
            (std::vector<std::string>{"/srv/box"}));
  // With --all at most one operand is left, and it must follow the option:
  // WrongCallsAreUsageErrors has "purge --all a b" and "purge A --all" as errors.
  const CommandLine all = ParseCommandLine({"purge", "--all", "box"});
  EXPECT_EQ(all.command, Command::Purge);
  EXPECT_TRUE(all.allBoards);
  EXPECT_EQ(all.operands, (std::vector<std::string>{"box"}));
  // Without --all the number of operands is not limited to one, and the backslashes of a board
  // path are no obstacle to reading it.
  const CommandLine named = ParseCommandLine({"purge", "QA1ABC", "BOX\\INFO\\TECH"});
  EXPECT_FALSE(named.allBoards);
  EXPECT_EQ(named.operands.size(), 2u);
  EXPECT_EQ(ParseCommandLine({"sort", "users.qdv", "512"}).command, Command::Sort);
  EXPECT_FALSE(ParseCommandLine({"sort", "users.qdv", "512"}).force);
  // Both orders must give the same operands, so that --force is never counted as the file or the
  // size.
  for (const std::vector<std::string>& forced :
       {std::vector<std::string>{"sort", "--force", "users.qdv", "500"},
        std::vector<std::string>{"sort", "users.qdv", "500", "--force"}}) {
    const CommandLine sort = ParseCommandLine(forced);
    EXPECT_EQ(sort.command, Command::Sort);
    EXPECT_TRUE(sort.force);
    EXPECT_EQ(sort.operands, (std::vector<std::string>{"users.qdv", "500"}));
  }
  // A size beginning with "-" stays an operand, so that the sort can refuse it as a size;
  // ANegativeSortSizeIsRefusedAsASize checks that answer.
  EXPECT_EQ(ParseCommandLine({"sort", "users.qdv", "-1"}).operands,
            (std::vector<std::string>{"users.qdv", "-1"}));
  EXPECT_EQ(ParseCommandLine({"append", "users.qdv", "more.qdv"}).command, Command::Append);
  // Covers both spellings of --where, with the value as the next argument and after "=". The value
  // is taken whole, "<-730" included, and conditions keep the order of the call. The operands are
  // gathered across the options between them: "users" and "/srv/box" end up side by side.
  const CommandLine list = ParseCommandLine(
      {"list", "--where", "lastlogin<-730", "users", "--csv", "--where=call~DL", "/srv/box"});
  EXPECT_EQ(list.command, Command::List);
  EXPECT_EQ(list.operands, (std::vector<std::string>{"users", "/srv/box"}));
  EXPECT_EQ(list.conditions, (std::vector<std::string>{"lastlogin<-730", "call~DL"}));
  EXPECT_TRUE(list.csv);
  EXPECT_FALSE(list.fieldNames);
  EXPECT_TRUE(ParseCommandLine({"list", "bids", "--fields"}).fieldNames);
  // The value after --where holds a "-" of its own and must not be read as an option; --dry-run
  // stands between operand and condition without ending either.
  const CommandLine erase =
      ParseCommandLine({"erase", "users", "--dry-run", "--where", "lastlogin<-730"});
  EXPECT_EQ(erase.command, Command::Erase);
  EXPECT_EQ(erase.operands, (std::vector<std::string>{"users"}));
  EXPECT_EQ(erase.conditions, (std::vector<std::string>{"lastlogin<-730"}));
  EXPECT_TRUE(erase.dryRun);
  EXPECT_FALSE(ParseCommandLine({"erase", "users", "--where", "call=X"}).dryRun);
  // Help and version win wherever they stand.
  EXPECT_EQ(ParseCommandLine({"check", "--help"}).command, Command::Help);
  EXPECT_EQ(ParseCommandLine({"-V"}).command, Command::Version);
}

// Options may stand anywhere before the operands they do not belong to; after "--" every
// argument is an operand, a name beginning with "-" and "--help" too.
TEST(CommandLine, ReadsTheNewOptionsAndTheEndOfOptions) {
  struct Case {
    std::vector<std::string> args;
    Command command;
    std::vector<std::string> operands;
    std::string flags;  // those set, of "all quiet dry-run host-paths"
  };
  // The rows with "--" are the telling ones. "purge A --all" is a usage error, but "purge A --
  // --all" names two boards and leaves allBoards false; "check -- --help" is a check and no longer
  // a request for help.
  const std::vector<Case> cases = {
      {{"purge", "--quiet", "--all"}, Command::Purge, {}, "all quiet"},
      {{"purge", "--all", "--dry-run", "box"}, Command::Purge, {"box"}, "all dry-run"},
      {{"purge", "A", "--quiet", "B"}, Command::Purge, {"A", "B"}, "quiet"},
      {{"purge", "--dry-run", "--", "-A"}, Command::Purge, {"-A"}, "dry-run"},
      {{"purge", "A", "--", "--all"}, Command::Purge, {"A", "--all"}, ""},
      {{"check", "--host-paths", "box"}, Command::Check, {"box"}, "host-paths"},
      {{"check", "--", "--help"}, Command::Check, {"--help"}, ""},
      {{"check", "--", "-V"}, Command::Check, {"-V"}, ""},
      {{"append", "--", "-ziel", "-quelle"}, Command::Append, {"-ziel", "-quelle"}, ""},
      {{"append", "ziel", "--", "-q"}, Command::Append, {"ziel", "-q"}, ""},
      {{"sort", "--force", "--", "-a.qdv", "34"}, Command::Sort, {"-a.qdv", "34"}, ""},
      {{"erase", "users", "--where", "call=X", "--dry-run", "--", "-box"},
       Command::Erase,
       {"users", "-box"},
       "dry-run"},
      {{"list", "--csv", "users", "--", "--fields"}, Command::List, {"users", "--fields"}, ""},
  };
  // Every row is compared with all four flags, so a flag set without being listed fails too. The
  // trace reads args[0] and args[1]: a new row needs at least two arguments.
  for (const Case& c : cases) {
    const CommandLine line = ParseCommandLine(c.args);
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    // Finds a flag by substring, which works as long as no flag name is contained in another one
    // of the list.
    const auto set = [&](const char* flag) { return c.flags.find(flag) != std::string::npos; };
    EXPECT_EQ(line.command, c.command) << line.error;
    EXPECT_EQ(line.operands, c.operands);
    EXPECT_EQ(line.allBoards, set("all"));
    EXPECT_EQ(line.quiet, set("quiet"));
    EXPECT_EQ(line.dryRun, set("dry-run"));
    EXPECT_EQ(line.hostPaths, set("host-paths"));
  }
  // The flags column does not cover force and fieldNames, so these two rows are parsed once more:
  // --force before "--" counts, --fields after it does not.
  EXPECT_TRUE(ParseCommandLine({"sort", "--force", "--", "-a.qdv", "34"}).force);
  EXPECT_FALSE(ParseCommandLine({"list", "--csv", "users", "--", "--fields"}).fieldNames);
}

TEST(CommandLine, WrongCallsAreUsageErrors) {
  // The rows mix unknown words, wrong numbers of operands, options that belong to another command
  // and a --where without its value. An erase without a condition is refused even with --dry-run,
  // so leaving out --where cannot mean all records. A leading "--" leaves no command to read, not
  // even when "check" follows.
  const std::vector<std::vector<std::string>> wrong = {
      {"frob"},
      {"--frob"},
      {"check", "a", "b"},
      {"check", "-x"},
      {"purge"},
      {"purge", "--all", "a", "b"},
      {"purge", "A", "--all"},
      {"sort", "x"},
      {"sort", "--force", "x"},
      {"check", "--force"},
      {"sort", "a", "1", "2"},
      {"append", "a"},
      {"append", "a", "b", "c"},
      {"--"},
      {"--", "check"},
      {"check", "--quiet"},
      {"sort", "--dry-run", "a", "1"},
      {"append", "--host-paths", "a", "b"},
      {"list"},
      {"list", "users", "a", "b"},
      {"list", "users", "--where"},
      {"list", "users", "--csv", "--frob"},
      {"list", "--csv"},
      {"list", "users", "--dry-run"},
      {"erase", "users"},
      {"erase", "users", "--dry-run"},
      {"erase", "users", "--where", "call=X", "--csv"},
      {"erase", "--where", "call=X"},
      {"erase", "users", "a", "b", "--where", "call=X"},
  };
  for (const auto& args : wrong) {
    const CommandLine line = ParseCommandLine(args);
    // The number of arguments is printed because many rows begin with the same command.
    EXPECT_EQ(line.command, Command::UsageError) << args[0] << " with " << args.size();
    EXPECT_FALSE(line.error.empty());
  }
}

TEST(CommandLineBinary, HelpGoesToStandardOutput) {
  testing::TempDir dir;
  for (const char* option : {"--help", "-h"}) {
    const auto result = RunDepotKeeper({option});
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(result.out.starts_with("Aufruf: depotkeeper")) << result.out;
    // Looks only for these fragments, so the wording around them may change, but a command dropped
    // from the help is noticed.
    for (const char* command : {"check", "purge --all", "sort DATEI", "append ZIEL", "list ART",
                                "--where", "erase ART", "--dry-run", "--version"})
      EXPECT_NE(result.out.find(command), std::string::npos) << command;
    EXPECT_EQ(result.err, "");
  }
}

// The help is read in an 80-column terminal: no line may wrap there.
TEST(CommandLineBinary, HelpFitsInEightyColumns) {
  testing::TempDir dir;
  const auto result = RunDepotKeeper({"--help"});
  std::istringstream lines(result.out);
  std::size_t count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    // One column per character: each byte but a UTF-8 continuation byte.
    const auto columns = std::count_if(line.begin(), line.end(), [](char c) {
      // For example "ü" is C3 BC: C3 & C0 gives C0 and counts, BC & C0 gives 80 and does not, so
      // two bytes make one column.
      return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    });
    EXPECT_LE(columns, 80) << line;
  }
  // Without a lower bound an empty help would pass, since the loop would have no line to measure.
  EXPECT_GT(count, 20u);
}

TEST(CommandLineBinary, VersionIsOneLineWithTheProjectVersion) {
  testing::TempDir dir;
  for (const char* option : {"--version", "-V"}) {
    const auto result = RunDepotKeeper({option});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, std::string("depotkeeper ") + kProgramVersion + "\n");
    // The comparison above would accept a malformed kProgramVersion, as both sides would carry it;
    // this demands three numbers. regex_match must cover the whole text, so a second line fails as
    // well.
    EXPECT_TRUE(std::regex_match(result.out, std::regex("depotkeeper [0-9]+\\.[0-9]+\\.[0-9]+\n")));
    EXPECT_EQ(result.err, "");
  }
}

TEST(CommandLineBinary, WrongCallGivesShortUsageOnStandardErrorAndStatus2) {
  testing::TempDir dir;
  const std::vector<std::vector<std::string>> wrong = {
      {"--frob"}, {"frob"}, {"check", "a", "b"}, {"sort", "x"}, {"append", "a"}, {"purge"}};
  for (const auto& args : wrong) {
    const auto result = RunDepotKeeper(args);
    EXPECT_EQ(result.status, 2) << args[0];
    // The usage must not land on standard output, where a following program would read it as data.
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err.starts_with("depotkeeper: ")) << result.err;
    EXPECT_NE(result.err.find("Aufruf: depotkeeper"), std::string::npos);
  }
  EXPECT_NE(RunDepotKeeper({"--frob"}).err.find("--frob"), std::string::npos);
}

// A negative size is a size the sort refuses, not an option nobody knows.
TEST(CommandLineBinary, ANegativeSortSizeIsRefusedAsASize) {
  testing::TempDir dir;
  dir.Write("data.qdv", "HEADzz01");
  // "-0" would pass a check of the value alone, since 0 is a size the sort accepts (see
  // DoubleDashEndsTheOptions); it has to be refused for its sign.
  for (const char* size : {"-1", "-512", "-0"}) {
    const auto result = RunDepotKeeper({"sort", "data.qdv", size});
    EXPECT_EQ(result.status, 2) << size;
    // The literal is split after \x9F because a hex escape takes in every hex digit that follows,
    // and the "e" of the word is one.
    EXPECT_TRUE(
        result.err.starts_with("depotkeeper: keine Satzgr\xC3\xB6\xC3\x9F"
                               "e in ganzen Bytes: " +
                               std::string(size) + "\n"))
        << result.err;
  }
  // Only the size may look like that: a file name beginning with "-" is still no option.
  EXPECT_NE(RunDepotKeeper({"sort", "-1", "4"}).err.find("unbekannte Option -1"),
            std::string::npos);
  // Read after all the refused calls: none of them may have touched the file.
  EXPECT_EQ(dir.Read("data.qdv"), "HEADzz01");
}

// A file whose name begins with "-" needs no "./" after "--".
TEST(CommandLineBinary, DoubleDashEndsTheOptions) {
  testing::TempDir dir;
  dir.Write("-quelle", "neu\r\n");
  const auto result = RunDepotKeeper({"append", "--", "-ziel", "-quelle"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(dir.Read("-ziel"), "neu\r\n");
  // The same "-1" that is refused as a size is a file name here, as it stands after "--". Size 0
  // sorts the file by lines, so "b", "a" becomes "a", "b".
  dir.Write("-1", "b\na\n");
  EXPECT_EQ(RunDepotKeeper({"sort", "--", "-1", "0"}).status, 0);
  EXPECT_EQ(dir.Read("-1"), "a\nb\n");
}

// What a command prints must reach its reader: with standard output on a full disk
// (/dev/full) every command that prints ends with status 2 and says so on standard error,
// whatever it would have ended with.
TEST(CommandLineBinary, AnUnwritableStandardOutputIsAnError) {
  testing::SoundMailbox box;
  box.dir.Write("quelle.txt", "neu\r\n");
  for (const char* args : {"--help", "--version", "check", "purge --all", "purge QA1ABC",
                           "append ziel.txt quelle.txt"}) {
    // The shell is needed for the redirections and splits args at the blanks. Standard input comes
    // from /dev/null, so no command can wait for a key. err.txt lies in the mailbox directory and
    // is truncated by each run, so it holds only the message of the current command.
    const std::string command =
        std::string(DK_BINARY_DIR) + "/depotkeeper " + args + " >/dev/full 2>err.txt </dev/null";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, whose exit code is meaningful only if the shell ended
    // normally.
    ASSERT_TRUE(WIFEXITED(status)) << args;
    EXPECT_EQ(WEXITSTATUS(status), 2) << args;
    EXPECT_NE(box.dir.Read("err.txt").find("depotkeeper: Standardausgabe nicht geschrieben\n"),
              std::string::npos)
        << args << ": " << box.dir.Read("err.txt");
  }
}

// Without a terminal the screen cannot start: it says so in German, in UTF-8, and ends with 1.
TEST(CommandLineBinary, TheScreenWithoutATerminalEndsWithStatus1) {
  testing::TempDir dir;
  const auto result = RunDepotKeeper({});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "depotkeeper: braucht ein Terminal f\xC3\xBCr den ganzen Bildschirm (siehe TERM)\n");
}

// An argument the tool cannot take exactly as given would name another file: bytes that are
// no UTF-8, or a character code page 437 has not. It is refused before anything is done.
TEST(CommandLineBinary, AnArgumentThatIsNoExactTextIsRefused) {
  // A lenient decoder would turn some of these into other names: C0 AE decodes to 2E, the full
  // stop, and would make the third last one "f..txt".
  const std::vector<std::string> bad = {
      "f\xE4.txt",          // Latin-1
      "f\xC3",              // cut short
      "f\xC3\xA4\xA4.txt",  // a stray continuation byte
      "f\xC0\xAE.txt",      // an overlong form
      "f\xED\xA0\x80.txt",  // a surrogate
      "f\xE2\x82\xAC.txt",  // the euro sign: valid, but not in code page 437
  };
  for (const std::string& name : bad) {
    testing::TempDir dir;
    dir.Write("quelle.txt", "neu\r\n");
    // The bad name stands in every position, also as the command and behind --help, which
    // otherwise wins wherever it stands: the check of the arguments comes before their meaning.
    const std::vector<std::vector<std::string>> calls = {{"append", name, "quelle.txt"},
                                                         {"append", "ziel.txt", name},
                                                         {"sort", name, "0"},
                                                         {"check", name},
                                                         {"purge", name},
                                                         {name},
                                                         {"--help", name}};
    for (const auto& args : calls) {
      const auto result = RunDepotKeeper(args);
      EXPECT_EQ(result.status, 2) << args[0];
      EXPECT_EQ(result.out, "");
      EXPECT_TRUE(result.err.starts_with("depotkeeper: Argument ")) << result.err;
      EXPECT_NE(result.err.find("ist kein UTF-8 oder hat Zeichen au\xC3\x9F"
                                "erhalb der Codepage 437"),
                std::string::npos)
          << result.err;
      // Nothing made, nothing changed.
      EXPECT_EQ(testing::ReadFileTree(dir.path()), (testing::FileTree{{"quelle.txt", "neu\r\n"}}));
    }
  }
  // Arguments are counted from 1 after the program name, so "sort" is 1 and the file 2. The byte
  // that cannot be shown appears as "?".
  EXPECT_NE(RunDepotKeeper({"sort", "f\xE4.txt", "0"}).err.find("Argument 2 \"f?.txt\""),
            std::string::npos);
  // A name in UTF-8 with characters of the code page is the file of that name.
  testing::TempDir dir;
  dir.Write("quelle.txt", "neu\r\n");
  // Both "ü" and "ß" exist in code page 437, so the name is accepted, and the file made must carry
  // the same UTF-8 bytes as the argument.
  const auto result = RunDepotKeeper({"append", "gr\xC3\xBC\xC3\x9F.txt", "quelle.txt"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(dir.Read("gr\xC3\xBC\xC3\x9F.txt"), "neu\r\n");
}

}  // namespace
}  // namespace dk
