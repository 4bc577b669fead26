/*
 * Drives the detail view and its field editor on user, mailbox and BID records held in a working
 * file. Each edit follows the same path: keys are queued in the console, EditDetailField consumes
 * them, and the test then compares the record bytes on disk with the view state or the drawn
 * screen. The keys have to be queued before the call, because the editor runs until its end key
 * and a script that runs dry throws ScriptUsedUp. File, marks and view state carry over between
 * the edits of one test, so later expectations build on earlier ones.
 */
#include "browser/detail_view.h"

#include <gtest/gtest.h>

#include "browser/list_view.h"
#include "platform/fault_injection.h"
#include "support/working_file_fixture.h"

namespace dk {
namespace {

using testing::LittleEndian32;
using testing::Padded;
using testing::Place;
using testing::UserFields;
using testing::UserRecordWith;

// Values for fieldCursor, counted from 1 down the list of fields. The screen row is the number
// plus 4: kPassword 6 is drawn on row 10, kUfwd 10 on row 14.
constexpr int kName = 2, kHome = 3, kPassword = 6, kTtyPassword = 8, kLink = 9, kUfwd = 10;

// The fixture of the user tests: it opens a user file, runs the editor on one field and reads text
// back from the screen.
class UserDetail : public ::testing::Test, public testing::WorkingFileFixture {
 protected:
  // Record 1 is the mailbox's own; users follow from record 2.
  void OpenUsers(std::vector<std::string> users) {
    // The zero-filled record goes in front, so the first user a test passes in is record 2 and the
    // second is record 3.
    users.insert(users.begin(), std::string(512, '\0'));
    Open(DatabaseKind::kUsers, users);
  }
  // Return on a field, the keys for the editor, then the editor's end key.
  void EditField(int field, std::string_view typed, char endKey = kEnter) {
    // Keys a test has queued before this call, such as Deletes that clear the old text, are read
    // first; the typed text and the end key follow them.
    t.app.browser.fieldCursor = field;
    t.console.Type(typed);
    t.console.Press(endKey);
    EditDetailField(state);
  }
  std::string Screen(int row, int col, int count) const {
    return t.console.screen().Text(row, col, count);
  }
};

// A 512-byte user record with a distinct value in nearly every field, so that a value read from
// the wrong offset shows up in the expected text. The forward link is left empty on purpose, to
// get the "disabled" display.
std::string FullUser() {
  std::string r = UserRecordWith({.call = "QA1BCD",
                                  .name = "Hans",
                                  .home = "QB0XYZ.#BAY.DEU.EU",
                                  .prompt = "ok\a>",
                                  .language = "DL",
                                  .password = "geheim12",
                                  .ttyPassword = "tty9",
                                  .link = "QB0XYZ",
                                  .ufwdLink = ""});
  Place(r, 192, Padded("LOGIN", 21));
  // One flag in every second byte: H at 213, L at 215, N at 217. The six bytes form the options
  // field that is copied as a whole into marked records.
  Place(r, 213, std::string("\x01\x00\x02\x00\x03\x00", 6));  // H 1, L 2, N 3
  // Times are seconds since 1970, low byte first; 1000000000 shows as 09.09.2001 01:46:40, without
  // any local time offset.
  Place(r, 219, LittleEndian32(1000000000));                  // last login
  Place(r, 223, LittleEndian32(86400));                       // last check
  // A zero time is not shown as blank but as 01.01.1970 00:00:00.
  Place(r, 227, LittleEndian32(0));                           // last quit
  // In the order of the bytes these are sent mails, received mails, read mails and logins, 4 bytes
  // each from 231 to 246; flag B follows at 247.
  Place(r, 231,
        LittleEndian32(12) + LittleEndian32(34) + LittleEndian32(56) + LittleEndian32(78) +
            std::string(1, '\x01'));                          // counters, flag B 1
  Place(r, 283, LittleEndian32(1234567890));                  // home mailbox time
  Place(r, 300, LittleEndian32(4096));                        // bytes transferred
  Place(r, 304, std::string(1, '\x02'));                      // flag S 2
  // R is byte 316, D is byte 319 and F is byte 321; the bytes between them stay zero.
  Place(r, 316, std::string("\x01\x00\x00\x01\x00\x01", 6));  // R 1, D 1, F 1
  Place(r, 364, std::string("\x05\x1E", 2));                  // PWD-Type 5, timeout 30
  Place(r, 366, Padded("QC3NEW", 7));
  // Two bytes, low byte first: FF 00 is 255.
  Place(r, 373, std::string("\xFF\x00", 2));  // PacLen 255
  return r;
}

// Checks the whole drawing of one full record by position, colours included. The trailing blanks
// in the expected texts matter: they prove that nothing is left over behind a value.
TEST_F(UserDetail, ShowsTheLabelledFieldsFlagsAndStatistics) {
  OpenUsers({FullUser()});
  ShowDetail(2);
  DrawDetailView(state);

  EXPECT_EQ(Screen(5, 1, 48), Padded("X Rufzeichen: QA1BCD", 48, ' '));
  EXPECT_EQ(Screen(6, 1, 20), "  Name      : Hans  ");
  EXPECT_EQ(Screen(7, 1, 56), "  Home-BBS  : QB0XYZ.#BAY.DEU.EU (13.02.2009 23:31:30)  ");
  EXPECT_EQ(Screen(8, 1, 20), "  Prompt    : ok >  ");  // BEL shows as a blank
  EXPECT_EQ(Screen(9, 1, 18), "  Land      : DL  ");
  EXPECT_EQ(Screen(11, 1, 20), "  LoginCMD  : LOGIN ");
  EXPECT_EQ(Screen(13, 1, 21), "  Link      : QB0XYZ ");
  EXPECT_EQ(Screen(14, 1, 22), "  UFWD-Link : disabled");
  EXPECT_EQ(Screen(15, 1, 16), "  PWD-Type  : 5 ");
  EXPECT_EQ(Screen(16, 1, 17), "  Fwdtimeout: 30 ");
  EXPECT_EQ(Screen(17, 1, 20), "  Newcall   : QC3NEW");
  EXPECT_EQ(Screen(18, 1, 17), "  PacLen    : 255");
  EXPECT_EQ(t.At(5, 3).fg, kBrown);
  EXPECT_EQ(t.At(5, 15).fg, kBrown);
  EXPECT_EQ(t.At(5, 1), (Cell{'X', kGreen, kBlack}));

  // P T H L R S U N F D B under the heading, row 6 beside the fields blank.
  EXPECT_EQ(Screen(5, 49, 11), "11121203111");
  // Row 6 holds the marker of the flag line. It stays blank here because the cursor is on a field,
  // the call sign, and not on a flag.
  EXPECT_EQ(Screen(6, 49, 32), std::string(32, ' '));

  EXPECT_EQ(Screen(15, 25, 31), "Last login: 09.09.2001 01:46:40");
  EXPECT_EQ(Screen(16, 25, 31), "Last check: 02.01.1970 00:00:00");
  EXPECT_EQ(Screen(17, 25, 31), "Last quit : 01.01.1970 00:00:00");
  EXPECT_EQ(Screen(18, 25, 15), "Logins    : 78 ");
  EXPECT_EQ(Screen(15, 57, 16), " TX mails  : 12 ");
  EXPECT_EQ(Screen(16, 57, 16), " RX mails  : 34 ");
  EXPECT_EQ(Screen(17, 57, 16), " Read mails: 56 ");
  EXPECT_EQ(Screen(18, 57, 18), " Bytes     : 4096 ");
  EXPECT_EQ(t.At(15, 25).fg, kGreen);
  EXPECT_EQ(t.At(18, 57).fg, kGreen);
  EXPECT_EQ(t.Row(19), std::string(80, ' '));
}

TEST_F(UserDetail, PasswordsShowOnlyAsStars) {
  OpenUsers({FullUser()});
  ShowDetail(2);
  DrawDetailView(state);
  EXPECT_EQ(Screen(10, 1, 30), Padded("  Passwort  : ******** (8)", 30, ' '));
  EXPECT_EQ(Screen(12, 1, 20), Padded("  TTY-Pwd   : ****", 20, ' '));
  // Looks through all 25 rows and not just the two password lines, so a password that turns up
  // anywhere on the screen fails the test.
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(t.Row(row).find("geheim"), std::string::npos) << row;
    EXPECT_EQ(t.Row(row).find("tty9"), std::string::npos) << row;
  }
}

TEST_F(UserDetail, PasswordEditorStartsFromTheRealTextAndTheViewMasksAgain) {
  OpenUsers({FullUser()});
  ShowDetail(2);
  t.app.browser.fieldCursor = kPassword;
  // End only moves the cursor and no end key follows. The script therefore runs out while the
  // editor is still open, and the screen can be checked with the editor's text on it.
  t.console.PressScan(kScanEnd);
  EXPECT_THROW(EditDetailField(state), ScriptUsedUp);
  EXPECT_EQ(Screen(10, 15, 10), "geheim12  ");  // the sysop edits what is stored

  // Shows the record again after the aborted edit. Typing overwrites from the first cell, so eight
  // Rights step past "geheim12" before the 3 is added; the result has 9 characters and 9 stars.
  ShowDetail(2);
  for (int i = 0; i < 8; ++i) t.console.PressScan(kScanRight);
  t.console.Type("3");
  t.console.Press(kEnter);
  EditDetailField(state);
  DrawDetailView(state);
  EXPECT_EQ(Screen(10, 2, 29), Padded(" Passwort  : ********* (9)", 29, ' '));
  EXPECT_EQ(RecordOnDisk(2).substr(72, 40), Padded("geheim123", 40));
}

// The shown record 2 and the marked records 3 to 12 all take the name, eleven records in total.
TEST_F(UserDetail, NameGoesIntoTenMarkedUsersNulPadded) {
  std::vector<std::string> users;
  for (int i = 0; i < 11; ++i)
    users.push_back(UserRecordWith({.name = "Longername" + std::to_string(i)}));
  OpenUsers(users);
  for (std::int64_t n = 3; n <= 12; ++n) state.Mark(n, 256);
  const std::string before = RecordOnDisk(5);
  ShowDetail(2);
  t.console.PressScan(kScanEnd);  // clears the old name: delete from the end backwards
  // The longest names here, "Longername0" to "Longername9" and "Longername10", have at most 12
  // characters, so fourteen Backspaces reach the start of the field.
  for (int i = 0; i < 14; ++i) t.console.Press(kBackspace);
  t.console.PressScan(kScanDelete);
  t.console.Type("Uli");
  EditField(kName, "", kEnter);

  for (std::int64_t n = 2; n <= 12; ++n) {
    EXPECT_EQ(RecordOnDisk(n).substr(7, 15), Padded("Uli", 15)) << n;
  }
  // Nothing else in a marked record changed.
  std::string expected = before;
  // The name fills bytes 7 to 21. Padding with NUL to all 15 bytes matters: without it the tail of
  // "Longername3" would stay behind "Uli".
  Place(expected, 7, Padded("Uli", 15));
  EXPECT_EQ(RecordOnDisk(5), expected);
  EXPECT_EQ(RecordOnDisk(1), std::string(512, '\0'));
  EXPECT_TRUE(state.redrawRequested);
  EXPECT_EQ(state.view.nameText, "Uli");
}

// On a full disk the working copy takes no edit: the sysop is told at once, and the view
// shows the record as the file holds it, not the text typed.
TEST_F(UserDetail, EditTheFileDoesNotTakeIsToldAndNotShown) {
  OpenUsers({UserRecordWith({.name = "Hans"}), UserRecordWith({.name = "Otto"})});
  state.Mark(3, 256);
  const std::string user2 = RecordOnDisk(2), user3 = RecordOnDisk(3);
  ShowDetail(2);
  // Only queues the keys; nothing is edited until the next EditField reads them.
  auto clearName = [&] {  // delete from the end backwards
    t.console.PressScan(kScanEnd);
    for (int i = 0; i < 14; ++i) t.console.Press(kBackspace);
    t.console.PressScan(kScanDelete);
  };
  clearName();
  // The count of file changes starts anew here, after the working file has been set up. From the
  // first change of the edit on, writes fail; the second reset below ends that.
  ResetFileChanges();
  FailWritesFromFileChange(1);  // the disk is full
  EditField(kName, "Uli");
  ResetFileChanges();

  EXPECT_EQ(RecordOnDisk(2), user2);
  EXPECT_EQ(RecordOnDisk(3), user3);
  EXPECT_EQ(state.view.nameText, "Hans");
  // The text is in code page 437. The literal is split after \x81 because the following b is a hex
  // digit and would otherwise be taken into the escape.
  EXPECT_EQ(state.writeNotice,
            "Schreibfehler, \x8Enderung nicht vollst\x84ndig \x81"
            "bernommen!");
  EXPECT_TRUE(state.redrawRequested);
  // The edit itself only sets the notice; drawing the header is what puts its 53 characters on row
  // 24.
  DrawBrowserHeader(state);
  EXPECT_EQ(t.console.screen().Text(24, 1, 53), state.writeNotice);

  // With room again the next edit is written, and the notice goes.
  clearName();
  EditField(kName, "Uli");
  EXPECT_EQ(RecordOnDisk(2).substr(7, 15), Padded("Uli", 15));
  EXPECT_EQ(RecordOnDisk(3).substr(7, 15), Padded("Uli", 15));
  EXPECT_EQ(state.writeNotice, "");
}

// An edit of H also overwrites L and N in the marked records. Record 3 goes from 0, 5, 8 to 2, 2,
// 3, the values of the shown user, while the unmarked record 4 keeps its own.
TEST_F(UserDetail, FlagHWithMarksCopiesTheWholeOptionsField) {
  std::string other = UserRecordWith({.call = "QA2XX"});
  Place(other, 213, std::string("\x00\x07\x05\x07\x08\x07", 6));
  OpenUsers({FullUser(), other, other, other});
  state.Mark(3, 256);
  state.Mark(5, 256);
  ShowDetail(2);
  // With the flag cursor set, EditDetailField edits that flag and not the field under fieldCursor.
  // Flag 3 is H.
  state.flagCursor = 3;
  t.console.Type("2");
  t.console.Press(kEnter);
  EditDetailField(state);

  const std::string options("\x02\x00\x02\x00\x03\x00", 6);
  EXPECT_EQ(RecordOnDisk(2).substr(213, 6), options);
  EXPECT_EQ(RecordOnDisk(3).substr(213, 6), options);
  EXPECT_EQ(RecordOnDisk(5).substr(213, 6), options);
  EXPECT_EQ(RecordOnDisk(4).substr(213, 6), std::string("\x00\x07\x05\x07\x08\x07", 6));
}

TEST_F(UserDetail, FlagOutsideItsRangeIsRefused) {
  OpenUsers({FullUser()});
  ShowDetail(2);
  const std::string before = RecordOnDisk(2);
  state.flagCursor = 3;
  for (std::string_view entry : {"3", "x", " "}) {
    t.console.Type(entry);
    t.console.Press(kEnter);
    // Both are cleared before each entry, so every refusal has to set them itself and cannot pass
    // on what the previous round left.
    state.redrawRequested = false;
    state.infoNotice.clear();
    EditDetailField(state);
    EXPECT_EQ(RecordOnDisk(2), before) << entry;
    // The flag line is drawn again as the record holds it, and the footer says why.
    EXPECT_TRUE(state.redrawRequested) << entry;
    EXPECT_EQ(state.infoNotice,
              "Kein g\x81ltiger Wert, nicht \x81"
              "bernommen")
        << entry;
    // Flag 3 is at index 2 of the flag line. The 1 is the stored value, not the refused entry.
    EXPECT_EQ(state.view.flagLine.substr(2, 1), "1") << entry;
  }
  t.console.Type("2");
  t.console.Press(kEnter);
  EditDetailField(state);
  EXPECT_EQ(RecordOnDisk(2)[213], '\x02');
  DrawDetailView(state);
  // The flags start at column 49, so flag 3 is at column 49 + 2 = 51, with its marker one row
  // below.
  EXPECT_EQ(Screen(5, 51, 1), "2");
  EXPECT_EQ(t.At(6, 51), (Cell{'X', kGreen, kBlack}));
  EXPECT_EQ(t.At(5, 1).ch, ' ');  // the marker is under the flag now
}

// Takes flags at and just beyond their upper limit: L goes to 5, R to 1, S to 2 and N to 8. F is
// tried with 0, which it takes, and with 2, which it refuses.
TEST_F(UserDetail, FlagLimitsPerPosition) {
  struct Case {
    int position;
    char entry;
    int offset;  // where an accepted value lands, -1 refused
  };
  const Case cases[] = {{4, '5', 215}, {4, '6', -1},  {5, '1', 316}, {5, '2', -1},  {6, '2', 304},
                        {6, '3', -1},  {8, '8', 217}, {8, '9', -1},  {9, '0', 321}, {9, '2', -1}};
  for (const Case& c : cases) {
    // Opens a fresh file for each case, so that an accepted value does not change the starting
    // record of the next one.
    OpenUsers({FullUser()});
    ShowDetail(2);
    const std::string before = RecordOnDisk(2);
    state.flagCursor = c.position;
    t.console.Press(c.entry);
    t.console.Press(kEnter);
    EditDetailField(state);
    std::string expected = before;
    // The record holds the number, not the character: entry '5' for flag 4 puts the byte value 5
    // at offset 215. For a refused entry the expected record stays as it was.
    if (c.offset >= 0)
      expected[static_cast<std::size_t>(c.offset)] = static_cast<char>(c.entry - '0');
    EXPECT_EQ(RecordOnDisk(2), expected) << c.position << c.entry;
  }
}

// These positions are P, T, U, D and B. The editor must return without waiting for a key,
// otherwise it would swallow one meant for the list of fields.
TEST_F(UserDetail, DerivedFlagsCannotBeEdited) {
  OpenUsers({FullUser()});
  ShowDetail(2);
  for (int position : {1, 2, 7, 10, 11}) {
    state.flagCursor = position;
    EditDetailField(state);  // no editor opens, so no key is read
    EXPECT_FALSE(state.redrawRequested);
  }
  EXPECT_EQ(t.console.waits() + t.console.polls(), 0);
}

TEST_F(UserDetail, FlagSWithMarksKeepsEachUsersTransferCounter) {
  std::string other = UserRecordWith({.call = "QA2XX"});
  Place(other, 296, std::string("\x09\x09\x09\x09", 4) + LittleEndian32(777) + "\x00\x09");
  OpenUsers({FullUser(), other});
  state.Mark(3, 256);
  ShowDetail(2);
  state.flagCursor = 6;
  t.console.Type("1");
  t.console.Press(kEnter);
  EditDetailField(state);
  // The slice covers bytes 296 to 305, so its index 4 is the transfer counter at 300 and its index
  // 8 is flag S at 304.
  const std::string current = RecordOnDisk(2).substr(296, 10);
  EXPECT_EQ(current[8], '\x01');
  std::string expected = current;
  // Everything in the slice is copied from the shown user except the counter: record 3 keeps its
  // own 777 and does not get 4096.
  expected.replace(4, 4, LittleEndian32(777));
  EXPECT_EQ(RecordOnDisk(3).substr(296, 10), expected);
}

// The word "Console" is refused as a link. The whole file is compared, so neither the shown nor
// the marked record may change by a single byte.
TEST_F(UserDetail, ConsoleAsLinkStoresNothing) {
  std::vector<std::string> users(3, FullUser());
  OpenUsers(users);
  state.Mark(3, 256);
  const std::string before = dir.Read(fileName);
  ShowDetail(2);
  // Clears the old link first. Typing overwrites, and whatever the new text does not cover would
  // remain behind it.
  for (int i = 0; i < 9; ++i) t.console.PressScan(kScanDelete);
  EditField(kLink, "Console");
  EXPECT_EQ(dir.Read(fileName), before);
  EXPECT_FALSE(state.redrawRequested);

  EditField(kLink, "", kEsc);  // Esc stores the text shown: now into the marked record too
  EXPECT_EQ(dir.Read(fileName), before);  // "Console" again
}

// "disabled" is only how an empty link is displayed. Leaving the editor with Enter or Esc must not
// write that word into the record, nor into the marked one.
TEST_F(UserDetail, EmptyForwardLinkLeftAloneStoresNothing) {
  std::vector<std::string> users(3, FullUser());
  OpenUsers(users);
  state.Mark(4, 256);
  const std::string before = dir.Read(fileName);
  ShowDetail(2);
  EditField(kUfwd, "", kEnter);
  EditField(kUfwd, "", kEsc);
  EXPECT_EQ(dir.Read(fileName), before);
  DrawDetailView(state);
  EXPECT_EQ(Screen(14, 1, 22), "X UFWD-Link : disabled");
}

// A stored value longer than its editor (a 15-character name in a 14-cell field, a
// 40-character password in 39) stays whole when the sysop leaves the editor untouched, with
// Esc or Enter, also in the marked records it is copied into.
TEST_F(UserDetail, ValueLongerThanItsEditorStaysWholeUntilTyped) {
  // Fills the 40 bytes of the password field completely, so there is no NUL at its end; the
  // 15-character name does the same with its own field.
  const std::string password(40, 'k');
  std::vector<std::string> users{UserRecordWith({.name = "Maximilianeumm"}),
                                 UserRecordWith({.name = "Bartholomaeus15", .password = password})};
  OpenUsers(users);
  // Record 2 is marked and record 3 is shown, so the long values must also arrive uncut in record
  // 2, which started with a different name.
  state.Mark(2, 256);
  ShowDetail(3);
  for (char end : {kEsc, kEnter}) {
    EditField(kName, "", end);
    EditField(kPassword, "", end);
    for (int record : {2, 3}) {
      EXPECT_EQ(RecordOnDisk(record).substr(7, 15), "Bartholomaeus15") << record;
      EXPECT_EQ(RecordOnDisk(record).substr(72, 40), password) << record;
    }
  }
  EditField(kPassword, "K", kEnter);  // typed: the field's 39 cells are the password
  // K replaces the first of 39 visible characters. The 40th, which the editor never showed, is
  // dropped and its byte becomes NUL.
  EXPECT_EQ(RecordOnDisk(3).substr(72, 40), Padded("K" + std::string(38, 'k'), 40));
}

TEST_F(UserDetail, CallSignIsCheckedAndStoredInUpperCase) {
  OpenUsers({FullUser()});
  ShowDetail(2);
  t.app.browser.fieldCursor = 1;
  // Six characters type exactly over the six of "QA1BCD", so no Delete is needed. They are stored
  // as "QA9ZZZ" with a NUL in the seventh byte.
  t.console.Type("qa9zzz");
  t.console.Press(kEnter);
  EditDetailField(state);
  EXPECT_EQ(RecordOnDisk(2).substr(0, 7), std::string("QA9ZZZ\0", 7));

  const std::string before = RecordOnDisk(2);
  t.console.Type("12abcd");
  t.console.Press(kEnter);
  // The accepted edit before may have left this set; cleared, it shows that the refusal asks for
  // the redraw itself.
  state.redrawRequested = false;
  EditDetailField(state);
  EXPECT_EQ(RecordOnDisk(2), before);
  // The screen shows what the record holds, and the footer why the typed text is not there.
  EXPECT_TRUE(state.redrawRequested);
  EXPECT_EQ(state.infoNotice,
            "Kein g\x81ltiges Rufzeichen, nicht \x81"
            "bernommen");
  DrawDetailView(state);
  EXPECT_EQ(Screen(5, 15, 6), "QA9ZZZ");
}

// Only the part before the first dot has to be a call sign: "x1" is refused, "qd4abc" passes, and
// the whole address is then stored in upper case.
TEST_F(UserDetail, HomeMailboxNeedsACallBeforeTheFirstDot) {
  OpenUsers({FullUser(), FullUser()});
  ShowDetail(2);
  const std::string before = RecordOnDisk(2);
  for (int i = 0; i < 24; ++i) t.console.PressScan(kScanDelete);
  EditField(kHome, "x1.#bay");
  EXPECT_EQ(RecordOnDisk(2), before);

  for (int i = 0; i < 24; ++i) t.console.PressScan(kScanDelete);
  EditField(kHome, "qd4abc.#bay");
  EXPECT_EQ(RecordOnDisk(2).substr(22, 25), Padded("QD4ABC.#BAY", 25));
  // Without marks the view keeps the text as typed.
  DrawDetailView(state);
  EXPECT_EQ(Screen(7, 15, 11), "qd4abc.#bay");

  // With marks it shows the record as stored.
  state.Mark(3, 256);
  for (int i = 0; i < 24; ++i) t.console.PressScan(kScanDelete);
  // The mark on record 3 sends this edit through the copy into marked records, after which the
  // view shows "QE5ABC" in place of the typed small letters.
  EditField(kHome, "qe5abc");
  DrawDetailView(state);
  EXPECT_EQ(Screen(7, 1, 48), "X Home-BBS  : QE5ABC (13.02.2009 23:31:30)      ");
  EXPECT_EQ(RecordOnDisk(3).substr(22, 25), Padded("QE5ABC", 25));
  EXPECT_EQ(Screen(18, 57, 18), " Bytes     : 4096 ");  // the detail values stay
}

// Field 12 is the forward timeout, a single byte at 365. The two Deletes remove the old 30; "7.6"
// is stored as 8, not cut to 7.
TEST_F(UserDetail, NumbersAreReadFromTheText) {
  OpenUsers({FullUser()});
  ShowDetail(2);
  t.app.browser.fieldCursor = 12;
  t.console.PressScan(kScanDelete);
  t.console.PressScan(kScanDelete);
  t.console.Type("7.6");
  t.console.Press(kEnter);
  EditDetailField(state);
  EXPECT_EQ(RecordOnDisk(2)[365], '\x08');
}

// The typed text must not stay readable in the view after the edit: "abc" is stored in the nine
// bytes from 287 and drawn as three stars.
TEST_F(UserDetail, TtyPasswordShowsMaskedAfterAnEdit) {
  OpenUsers({FullUser()});
  ShowDetail(2);
  for (int i = 0; i < 8; ++i) t.console.PressScan(kScanDelete);
  EditField(kTtyPassword, "abc");
  DrawDetailView(state);
  EXPECT_EQ(Screen(12, 1, 20), Padded("X TTY-Pwd   : ***", 20, ' '));
  EXPECT_EQ(RecordOnDisk(2).substr(287, 9), Padded("abc", 9));
}

// Adds nothing to the fixture; it gives the mailbox and BID tests a suite name of their own. They
// call Open directly, since OpenUsers puts a 512-byte user record in front.
class OtherDetail : public UserDetail {};

TEST_F(OtherDetail, AddressRecordView) {
  std::string box(256, '\0');
  Place(box, 0, Padded("QB0XYZ.#BAY.DEU.EU.ABCDEFGHIJ", 40));
  Place(box, 105, LittleEndian32(86400));
  // Three values of 4 bytes: 17 bulletins at 135, 4 user mails at 139 and the last login time at
  // 143, right before the header at 147.
  Place(box, 135, LittleEndian32(17) + LittleEndian32(4) + LittleEndian32(1000000000));
  Place(box, 147, Padded("[QB0XYZ Mailbox]", 61));
  Place(box, 208, Padded("BID123", 13));
  Place(box, 221, Padded("ALLE", 9));
  Place(box, 230, Padded("QA1BC", 7));
  Open(DatabaseKind::kBoxes, {std::string(256, '\0'), box});
  ShowDetail(2);
  // Field 4 is the Rubrik line, so the X marker is expected on row 8 and not at the first field.
  t.app.browser.fieldCursor = 4;
  DrawDetailView(state);
  EXPECT_EQ(Screen(5, 1, 40), Padded("  Mailbox   : QB0XYZ.#BAY.DEU.EU.ABCDE", 40, ' '));
  EXPECT_EQ(Screen(6, 1, 30), Padded("  Header    : [QB0XYZ Mailbox]", 30, ' '));
  EXPECT_EQ(Screen(7, 1, 20), Padded("  BID       : BID123", 20, ' '));
  EXPECT_EQ(Screen(8, 1, 20), Padded("X Rubrik    : ALLE", 20, ' '));
  EXPECT_EQ(Screen(9, 1, 20), Padded("  User      : QA1BC", 20, ' '));
  EXPECT_EQ(t.Row(10), std::string(80, ' '));
  EXPECT_EQ(Screen(11, 1, 34), "  Last login : 09.09.2001 01:46:40");
  EXPECT_EQ(Screen(11, 43, 15), "Bulletins : 17 ");
  EXPECT_EQ(Screen(12, 1, 34), "  Last update: 02.01.1970 00:00:00");
  EXPECT_EQ(Screen(12, 43, 14), "Usermails : 4 ");
  EXPECT_EQ(t.At(11, 3).fg, kGreen);
  EXPECT_EQ(t.At(9, 3).fg, kBrown);
  EXPECT_EQ(t.At(8, 1).fg, kGreen);
}

TEST_F(OtherDetail, AddressLongerThanItsEditorStaysWholeAndIsChecked) {
  std::string box(256, '\0');
  Place(box, 0, Padded("QB0XYZ.#BAY.DEU.EU.ABCDEFGHI", 40));  // 28 characters
  // Fills the record from 237 up to its end at 256. The comparisons take in the whole record, so
  // an edit that reaches beyond the address is noticed.
  Place(box, 237, std::string(19, '\x5A'));
  Open(DatabaseKind::kBoxes, {std::string(256, '\0'), box});
  ShowDetail(2);
  EditField(1, "", kEsc);
  EXPECT_EQ(RecordOnDisk(2), box);
  EditField(1, "", kEnter);
  EXPECT_EQ(RecordOnDisk(2), box);
  DrawDetailView(state);  // the view shows the first 24 characters, as before the edit
  EXPECT_EQ(Screen(5, 1, 40), Padded("X Mailbox   : QB0XYZ.#BAY.DEU.EU.ABCDE", 40, ' '));

  EditField(1, "QC", kEnter);  // typed: the editor's 24 cells are the address
  std::string expected = box;
  // After typing, the 24 visible characters are the whole address: QC replaces QB, and "FGHI",
  // which lay beyond the editor, is gone.
  Place(expected, 0, Padded("QC0XYZ.#BAY.DEU.EU.ABCDE", 40));
  EXPECT_EQ(RecordOnDisk(2), expected);

  // No longer a call sign at the start, so the edit is refused and the record keeps the address
  // from the edit before.
  EditField(1, "notacall", kEnter);
  EXPECT_EQ(RecordOnDisk(2), expected);
}

// A BID record has 34 bytes, 13 for the BID and 21 for the board. The board keeps the case it was
// typed in, unlike a call sign, and goes into the marked record 3 as well.
TEST_F(OtherDetail, BidRecordEditShowsWhatIsStored) {
  std::string bid = Padded("OLD_BID", 13) + Padded("ALLE", 21);
  Open(DatabaseKind::kBids, {std::string(34, '\0'), bid, bid});
  state.Mark(3, 128);
  ShowDetail(2, false);
  DrawDetailView(state);
  EXPECT_EQ(Screen(5, 1, 21), "X BID       : OLD_BID");
  EXPECT_EQ(Screen(6, 1, 18), "  Board     : ALLE");
  EXPECT_EQ(t.Row(7), std::string(80, ' '));

  t.app.browser.fieldCursor = 2;
  for (int i = 0; i < 4; ++i) t.console.PressScan(kScanDelete);
  EditField(2, "Tech");
  EXPECT_EQ(RecordOnDisk(2), Padded("OLD_BID", 13) + Padded("Tech", 21));
  EXPECT_EQ(RecordOnDisk(3), Padded("OLD_BID", 13) + Padded("Tech", 21));
  EXPECT_EQ(state.view.boardText, "Tech");
}

TEST_F(OtherDetail, NoRecordAfterTheFirstNothingIsEdited) {
  Open(DatabaseKind::kBids, {std::string(34, 'A')});
  // The file has only record 1, so the cursor points past its end. The editor must return before
  // it reads a key or writes, or it could add a record the file does not have.
  t.app.browser.currentRecord = 2;
  EditDetailField(state);
  EXPECT_EQ(dir.Read(fileName), std::string(34, 'A'));
  EXPECT_EQ(t.console.polls(), 0);
}

}  // namespace
}  // namespace dk
