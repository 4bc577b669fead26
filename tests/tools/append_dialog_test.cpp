/*
 * Runs the append dialog against a scripted console and checks the files, the screen and the
 * footer notice it leaves. Each test makes a temporary directory, whose files the dialog finds by
 * the bare names typed, and then an app with its own console. The answers must be queued before
 * the dialog runs, because reading past the end of the script throws ScriptUsedUp. Some tests call
 * AppendSystemFile directly; others go through RunMenuChoice to check also that the main screen
 * comes next.
 */
#include "tools/append_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "app/main_screen.h"
#include "platform/cp437.h"
#include "platform/fault_injection.h"
#include "support/file_size_limit.h"
#include "support/mailbox_writes.h"
#include "support/record_bytes.h"
#include "support/temp_dir.h"
#include "support/test_app.h"

namespace dk {
namespace {

using testing::AppendBytes;
using testing::FileSizeLimit;
using testing::TempDir;
using testing::TestApp;

// Queues the answers to both fields, target first, without running anything; an empty name leaves
// just the Enter.
void Answer(TestApp& t, std::string_view target, std::string_view source) {
  t.console.Type(target);
  t.console.Press(kEnter);
  t.console.Type(source);
  t.console.Press(kEnter);
}

// 7 and 256 share no factor, so any 256 bytes in a row hold every byte value once, line ends and
// zeros included. The seed shifts the start: seed 1 gives 1, 8, 15, seed 2 gives 2, 9, 16, so old
// and added bytes differ at equal offsets.
std::string Bytes(std::size_t count, int seed) {
  std::string bytes(count, '\0');
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>((i * 7 + seed) % 256);
  return bytes;
}

TEST(AppendSystemFile, ScreenAndFields) {
  TempDir dir;
  TestApp t;
  EXPECT_THROW(AppendSystemFile(t.app.console, t.app.footerNotice),
               ScriptUsedUp);  // stops in the first field
  const std::string_view lines[] = {
      "Systemdateien Anhängen an bestehende Datenbank"_cp,
      "",
      "ACHTUNG! Datei muß gleichen Typs sein!"_cp,
      "Ein REORG ist dannach dringend notwendig!",
      "",
      "Dateiname der Zieldatei          :",
      "Dateiname der anzuhängenden Datei:"_cp,
  };
  // Screen rows count from 1, the array from 0. Just the start of each row is compared, so the two
  // empty entries check nothing.
  for (int row = 1; row <= 7; ++row) {
    const std::string_view line = lines[row - 1];
    EXPECT_EQ(t.Row(row).substr(0, line.size()), line) << "row " << row;
  }
  // The label takes columns 1 to 34 and column 35 stays blank, so the field covers columns 36 to
  // 47, twelve cells.
  EXPECT_EQ(t.At(6, 35), (Cell{' ', kGrey, kBlack}));
  EXPECT_EQ(t.At(6, 36), (Cell{' ', kBlack, kCyan}));
  EXPECT_EQ(t.At(6, 47), (Cell{' ', kBlack, kRed}));
  EXPECT_EQ(t.At(6, 48), (Cell{' ', kGrey, kBlack}));
  EXPECT_EQ(t.At(7, 36), (Cell{' ', kGrey, kBlack}));  // the second field comes later
}

// 1,000 bytes are three blocks of 256 and one of 232 on the old system; the target grows
// by exactly the file's bytes.
TEST(AppendSystemFile, AppendsEveryByteAndSaysSo) {
  TempDir dir;
  const std::string old = Bytes(512, 1);
  const std::string added = Bytes(1000, 2);
  dir.Write("users.qdv", old);
  dir.Write("new.qdv", added);
  TestApp t;
  t.app.mainMenuChoice = MainItem::kAppendFile;
  // The target is typed in capitals though the file is in small letters: the lookup must ignore
  // case, while the message repeats the name as typed.
  Answer(t, "USERS.QDV", "new.qdv");
  EXPECT_EQ(RunMenuChoice(t.app), Next::MainScreen);
  EXPECT_EQ(dir.Read("users.qdv"), old + added);
  EXPECT_EQ(dir.Read("new.qdv"), added);
  // Right after the second field, wrapping onto row 8; then "fertig." and an empty line.
  const std::string said(" Datei new.qdv wird an USERS.QDV angehängt..."_cp.substr(1));
  // The second field ends in column 47, which leaves 80 - 47 = 33 cells on row 7. The message has
  // 44 characters, so 11 go on to row 8.
  EXPECT_EQ(t.Row(7).substr(47), said.substr(0, 33));
  EXPECT_EQ(t.Row(8).substr(0, said.size() - 33), said.substr(33));
  EXPECT_EQ(t.Row(9).substr(0, 8), "fertig. ");
  EXPECT_EQ(t.console.screen().row(), 11);
  EXPECT_TRUE(t.app.footerNotice.empty());
}

TEST(AppendSystemFile, EmptyFileAndNewTarget) {
  TempDir dir;
  dir.Write("a.qdv", "abc");
  dir.Write("empty.qdv", "");
  {
    TestApp t;
    Answer(t, "a.qdv", "empty.qdv");
    AppendSystemFile(t.app.console, t.app.footerNotice);
    EXPECT_EQ(dir.Read("a.qdv"), "abc");
  }
  {
    // The target b.qdv does not exist yet and is created by the append.
    TestApp t;
    Answer(t, "b.qdv", "a.qdv");
    AppendSystemFile(t.app.console, t.app.footerNotice);
    EXPECT_EQ(dir.Read("b.qdv"), "abc");
    EXPECT_EQ(t.Row(9).substr(0, 7), "fertig.");
  }
  {
    TestApp t;  // a file appended to itself doubles once
    Answer(t, "a.qdv", "a.qdv");
    AppendSystemFile(t.app.console, t.app.footerNotice);
    EXPECT_EQ(dir.Read("a.qdv"), "abcabc");
  }
}

// Neither file exists here, so a target created before the source is found would show up.
TEST(AppendSystemFile, MissingFileIsToldAndNothingIsCreated) {
  TempDir dir;
  TestApp t;
  t.app.mainMenuChoice = MainItem::kAppendFile;
  Answer(t, "target.qdv", "none.qdv");
  EXPECT_EQ(RunMenuChoice(t.app), Next::MainScreen);
  EXPECT_FALSE(dir.Exists("target.qdv"));
  EXPECT_EQ(t.Row(7).substr(47, 21), "Datei nicht gefunden.");
  // The main screen draws the notice and then throws for want of a key, so row 22 can be read
  // afterwards.
  EXPECT_THROW(MainScreen(t.app), ScriptUsedUp);
  EXPECT_EQ(t.Row(22).substr(0, 21), "Datei nicht gefunden.");
}

TEST(AppendSystemFile, EmptyNameOrEscChangesNothing) {
  TempDir dir;
  dir.Write("a.qdv", "abc");
  auto run = [&](auto script) {
    TestApp t;
    script(t);
    AppendSystemFile(t.app.console, t.app.footerNotice);
    EXPECT_EQ(dir.Read("a.qdv"), "abc");
    // Even with these short names the progress message would have 38 characters and reach row 8,
    // so a blank row shows that no copy was announced.
    EXPECT_EQ(t.Row(8), std::string(80, ' '));
  };
  run([](TestApp& t) { Answer(t, "a.qdv", ""); });
  run([](TestApp& t) { Answer(t, "", "a.qdv"); });
  // A valid name typed before Esc must not count, even with a complete second answer still queued.
  run([](TestApp& t) {
    t.console.Type("a.qdv");
    t.console.Press(kEsc);
    t.console.Type("a.qdv");
    t.console.Press(kEnter);
  });
}

std::string UserRecord(std::string_view call) {
  std::string record(512, '\0');
  testing::Place(record, 0, call);
  return record;
}

// Two user databases joined: the user database opens the result with the records of both.
TEST(AppendSystemFile, UserDatabaseOpensAfterAnAppend) {
  TempDir dir;
  // Three records, the first with an empty call, and two more make the five that the browser
  // counts below.
  dir.Write("users.qdv", UserRecord("") + UserRecord("DL1AAA") + UserRecord("DL2BBB"));
  dir.Write("users2.qdv", UserRecord("DB0ZZZ") + UserRecord("OE1CCC"));
  TestApp t;
  Answer(t, "users.qdv", "users2.qdv");
  AppendSystemFile(t.app.console, t.app.footerNotice);
  ASSERT_EQ(dir.Read("users.qdv").size(), 5u * 512);

  t.app.mainMenuChoice = MainItem::kUsers;
  EXPECT_THROW(RunMenuChoice(t.app), ScriptUsedUp);  // the browser waits for a key
  EXPECT_TRUE(t.app.footerNotice.empty());
  EXPECT_EQ(t.console.screen().Text(20, 2, 7), " 1 / 5 ");
  EXPECT_EQ(dir.Read("2users.qdv"), dir.Read("users.qdv"));  // the working copy
}

TEST(AppendSystemFile, FailedWriteCutsTheTargetBack) {
  TempDir dir;
  const std::string old = Bytes(700, 3);
  dir.Write("users.qdv", old);
  // 3 MiB cannot fit under the 2 MiB limit, so the write fails after part of the data could
  // already be in the target.
  dir.Write("more.qdv", Bytes(3 << 20, 4));
  {
    TestApp t;
    Answer(t, "users.qdv", "more.qdv");
    // The limit is set after the target's old bytes are written and ends with the block, before
    // the next case.
    FileSizeLimit limit(2 << 20);
    AppendSystemFile(t.app.console, t.app.footerNotice);
    EXPECT_EQ(t.app.footerNotice, "Lese- oder Schreibfehler, Zieldatei unverändert."_cp);
    EXPECT_EQ(t.Row(9).substr(0, 48), t.app.footerNotice);
  }
  const std::string after = dir.Read("users.qdv");
  EXPECT_EQ(after.size(), old.size());
  // Compared inside EXPECT_TRUE so that a failure does not print the raw bytes.
  EXPECT_TRUE(after == old);
  {
    TestApp t;  // a target the append created is removed again
    Answer(t, "fresh.qdv", "more.qdv");
    FileSizeLimit limit(1 << 20);
    AppendSystemFile(t.app.console, t.app.footerNotice);
    EXPECT_FALSE(t.app.footerNotice.empty());
  }
  EXPECT_FALSE(dir.Exists("fresh.qdv"));
}

// The mailbox writes the file to append while it is copied: nothing is appended.
TEST(AppendSystemFile, AFileChangingWhileItIsReadIsNotAppended) {
  TempDir dir;
  TestApp t;
  dir.Write("target.qdv", "old");
  dir.Write("more.qdv", Bytes(3000, 1));
  bool played = false;
  // Once the target's lock holds its process number, the next change is the append's own.
  const auto locked = [&] {
    return dir.Exists(".TARGET.QDV.dklock") && !dir.Read(".TARGET.QDV.dklock").empty();
  };
  RunBeforeFileChanges([&](std::int64_t) {
    // The flag is set from the result of the write, so a write that fails is tried again at the
    // next change, and one that succeeds is not repeated.
    if (!played && locked()) played = AppendBytes(dir.Host("more.qdv"), "new");
  });
  Answer(t, "target.qdv", "more.qdv");
  AppendSystemFile(t.app.console, t.app.footerNotice);
  // The hook refers to local variables of this test and must be gone before they are.
  ResetFileChanges();
  EXPECT_TRUE(played);
  EXPECT_EQ(dir.Read("target.qdv"), "old");
  EXPECT_EQ(t.app.footerNotice, "Datei wurde beim Lesen ge\x84ndert, Zieldatei unver\x84ndert.");
}

}  // namespace
}  // namespace dk
