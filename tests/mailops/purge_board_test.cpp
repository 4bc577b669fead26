#include "mailops/purge_board.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "mailops/board_fixture.h"

namespace dk {
namespace {

using testing::BoardFixture;
using testing::ListLine;

// The file of mail n (up to 999): "6CL0" and three digits.
std::string FileOf(int n) {
  std::string digits = std::to_string(1000 + n % 1000);
  return "6CL0" + digits.substr(1);
}

std::string Line(int n, bool erased, std::string title = "Hallo") {
  return ListLine{.fileName = FileOf(n), .state = erased ? 'E' : '>', .title = title}.Bytes();
}

struct PurgeFixture : BoardFixture {
  // A board of `count` mails, each with its file; `erased(n)` says which carry "E".
  template <typename Erased>
  std::vector<std::string> MakeBoard(int count, Erased erased) {
    std::vector<std::string> lines;
    for (int n = 1; n <= count; ++n) {
      lines.push_back(Line(n, erased(n)));
      dir.Write(Board(FileOf(n)), "mail " + std::to_string(n));
    }
    return lines;
  }
  std::string Joined(const std::vector<std::string>& lines, int from = 0) {
    std::string out;
    for (std::size_t i = static_cast<std::size_t>(from); i < lines.size(); ++i) out += lines[i];
    return out;
  }
};

TEST(PurgeBoard, NothingErasedKeepsEveryEntryWithUnsavedChanges) {
  PurgeFixture f;
  auto lines = f.MakeBoard(3, [](int) { return false; });
  f.ShowBoard(lines);
  // An edit in the work list that was not saved yet.
  const std::string edited = Line(2, false, "Neuer Titel");
  f.state.db.record = edited.substr(0, 126) + "\r\n";
  ASSERT_TRUE(f.state.db.WriteRecord(2));
  f.state.currentRecord() = 3;
  f.state.topRecord() = 2;
  f.MarkRecord(1);

  EXPECT_EQ(PurgeBoard(f.state.console, f.state, "box"), Next::RunMenuChoice);
  EXPECT_EQ(f.dir.Read(f.Board("LIST.QDV")), lines[0] + edited + lines[2]);
  for (int n = 1; n <= 3; ++n) EXPECT_TRUE(f.dir.Exists(f.Board(FileOf(n))));
  EXPECT_EQ(f.state.currentRecord(), 0);
  EXPECT_EQ(f.state.topRecord(), 0);
  EXPECT_EQ(f.state.markedCount(), 0);
  EXPECT_FALSE(f.state.db.file.is_open());
  EXPECT_EQ(f.t.Row(2).substr(0, 5), "Purge");
  EXPECT_EQ(f.t.At(2, 1).fg, kLightCyan);
}

TEST(PurgeBoard, EverythingErasedRemovesFilesAndList) {
  PurgeFixture f;
  f.ShowBoard(f.MakeBoard(3, [](int) { return true; }));
  PurgeBoard(f.state.console, f.state, "box");
  EXPECT_FALSE(f.dir.Exists(f.Board("LIST.QDV")));
  for (int n = 1; n <= 3; ++n) EXPECT_FALSE(f.dir.Exists(f.Board(FileOf(n))));
}

TEST(PurgeBoard, DropsErasedEntriesAndOnlyTheirFiles) {
  PurgeFixture f;
  auto lines = f.MakeBoard(5, [](int n) { return n == 2 || n == 5; });
  // An erased entry edited in the work list goes all the same.
  lines[4] = Line(5, true, "bearbeitet");
  std::string entry(126, '\0');
  entry.replace(0, 3, "SUB");
  f.ShowBoard(lines, {entry + "\r\n"});
  PurgeBoard(f.state.console, f.state, "box");
  EXPECT_EQ(f.dir.Read(f.Board("LIST.QDV")), lines[0] + lines[2] + lines[3]);
  EXPECT_FALSE(f.dir.Exists(f.Board(FileOf(2))));
  EXPECT_FALSE(f.dir.Exists(f.Board(FileOf(5))));
  EXPECT_EQ(f.dir.Read(f.Board(FileOf(4))), "mail 4");
}

#ifndef _WIN32  // Windows keeps no versions
// F8 keeps the list it replaces in the mailbox directory's undo store, filed under the
// board's place in its tree, and moves the erased mails' files into the same entry; the
// sysop's unsaved edit of a kept row is in the new list, not in the version.
TEST(PurgeBoard, KeepsTheOldListAndMovesTheFilesIntoTheUndoStore) {
  PurgeFixture f;
  auto lines = f.MakeBoard(4, [](int n) { return n == 2 || n == 3; });
  f.ShowBoard(lines);
  const std::string edited = Line(4, false, "Neuer Titel");
  f.state.db.record = edited.substr(0, 126) + "\r\n";
  ASSERT_TRUE(f.state.db.WriteRecord(4));
  EXPECT_EQ(PurgeBoard(f.state.console, f.state, "box"), Next::RunMenuChoice);
  EXPECT_EQ(f.dir.Read(f.Board("LIST.QDV")), lines[0] + edited);
  const std::string entry = "box/.dkundo/00000001.U+TEST+LIST.QDV/";
  EXPECT_EQ(f.dir.Read(entry + "version"), f.Joined(lines));
  EXPECT_EQ(f.dir.Read(entry + "+" + FileOf(2)), "mail 2");
  EXPECT_EQ(f.dir.Read(entry + "+" + FileOf(3)), "mail 3");
  EXPECT_FALSE(f.dir.Exists(f.Board(FileOf(2))));
  const std::string manifest = f.dir.Read(entry + "manifest");
  EXPECT_NE(manifest.find("operation purge\n"), std::string::npos) << manifest;
  EXPECT_NE(manifest.find("bytes 12\n"), std::string::npos) << manifest;
  // A link of the version costs nothing to say.
  EXPECT_EQ(f.state.savedNotice(), "2 Mails entfernt, 12 Bytes frei");
}
#endif

TEST(PurgeBoard, ErasedEntryWithoutItsFileIsDropped) {
  PurgeFixture f;
  auto lines = f.MakeBoard(2, [](int n) { return n == 1; });
  std::filesystem::remove(f.dir.Host(f.Board(FileOf(1))));
  f.ShowBoard(lines);
  EXPECT_EQ(PurgeBoard(f.state.console, f.state, "box"), Next::RunMenuChoice);
  EXPECT_EQ(f.dir.Read(f.Board("LIST.QDV")), lines[1]);
}

TEST(PurgeBoard, NameThatIsNoPlainFileDeletesNothingOutside) {
  PurgeFixture f;
  f.dir.Write("box/USER/x", "not a mail of this board");
  f.ShowBoard({ListLine{.fileName = "..\\x", .state = 'E'}.Bytes(), Line(1, false)});
  PurgeBoard(f.state.console, f.state, "box");
  EXPECT_TRUE(f.dir.Exists("box/USER/x"));
  EXPECT_EQ(f.dir.Read(f.Board("LIST.QDV")), Line(1, false));
}

TEST(PurgeBoard, ProgressAt100And200Of250) {
  PurgeFixture f;
  f.ShowBoard(f.MakeBoard(250, [](int) { return false; }));
  PurgeBoard(f.state.console, f.state, "box");
  // The last showing, at record 200: 80 percent, 16 blocks.
  EXPECT_EQ(f.t.console.screen().Text(3, 50, 17), std::string(16, '\xB2') + " ");
  EXPECT_EQ(f.t.At(3, 50).fg, kLightRed);
  EXPECT_EQ(f.t.At(3, 50).bg, kBlack);
  EXPECT_EQ(f.t.console.screen().Text(3, 70, 7), " 80 %  ");
  EXPECT_EQ(f.t.At(3, 70).fg, kLightCyan);
  EXPECT_EQ(f.t.At(3, 70).bg, kBlue);
}

TEST(PurgeBoard, EscKeepsEveryEntryNotReachedYet) {
  PurgeFixture f;
  auto lines = f.MakeBoard(250, [](int n) { return n % 2 == 1; });
  f.ShowBoard(lines);
  f.t.console.PressAfterPolls(Key::Char(kEsc), 150);  // found when record 151 is next

  EXPECT_EQ(PurgeBoard(f.state.console, f.state, "box"), Next::RunMenuChoice);
  std::string expected;
  for (int n = 2; n <= 150; n += 2) expected += lines[n - 1];
  expected += f.Joined(lines, 150);
  EXPECT_EQ(f.dir.Read(f.Board("LIST.QDV")), expected);
  EXPECT_FALSE(f.dir.Exists(f.Board(FileOf(149))));
  EXPECT_TRUE(f.dir.Exists(f.Board(FileOf(151))));
  EXPECT_TRUE(f.dir.Exists(f.Board(FileOf(150))));
  // Stopped after the showing at record 100: 40 percent, 8 blocks.
  EXPECT_EQ(f.t.console.screen().Text(3, 50, 9), std::string(8, '\xB2') + " ");
  EXPECT_EQ(f.t.console.screen().Text(3, 70, 7), " 40 %  ");
}

TEST(PurgeBoard, ListThatCannotBeWrittenDeletesNoMail) {
  PurgeFixture f;
  auto lines = f.MakeBoard(2, [](int n) { return n == 1; });
  f.OpenWorkList(lines[0] + lines[1], 0);
  f.dir.Write(f.Board("LIST.QDV/inside"), "the list is a directory here");
  f.t.console.PressAfterPolls(Key::Char('x'), 10);  // pressed only once the message shows
  // Nothing purged: the board goes on in its work list.
  EXPECT_EQ(PurgeBoard(f.state.console, f.state, "box"), std::nullopt);
  EXPECT_TRUE(f.state.db.file.is_open());
  EXPECT_TRUE(f.dir.Exists(f.Board(FileOf(1))));
  EXPECT_TRUE(f.dir.Exists(f.Board(FileOf(2))));
  EXPECT_EQ(f.t.Row(21).substr(0, 26), "LIST.QDV nicht geschrieben");
  EXPECT_EQ(f.t.console.KeysLeft(), 0u);
}

}  // namespace
}  // namespace dk
