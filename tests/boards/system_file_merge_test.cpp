// Saving a user database while the mailbox writes it: the test plays the mailbox between
// two keys, on real files, and checks what F10 leaves on disk.
#include "boards/system_file_merge.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "platform/cp437.h"
#include "platform/fault_injection.h"
#include "platform/working_files.h"
#include "support/live_browser.h"
#include "support/mailbox_writes.h"

namespace dk {
namespace {

using testing::AppendBytes;
using testing::LiveBrowser;
using testing::Padded;
using testing::UserBytes;
using testing::UserFile;
using testing::WriteInPlace;

constexpr std::size_t kUser = 512;
constexpr std::size_t kLoginsOffset = 243;  // the logins counter inside a user record

std::string Record(const std::string& file, int n) {
  return file.substr(static_cast<std::size_t>(n - 1) * kUser, kUser);
}

// Record n of UserFile(10) with its first 375 bytes cleared, as the Delete key erases it.
std::string Erased(int n) {
  std::string r = Record(UserFile(10), n);
  r.replace(0, 375, std::string(375, '\0'));
  return r;
}

// A login of the user in record n: the mailbox counts it in place.
std::string LoggedIn(std::string record, char count) {
  record.replace(kLoginsOffset, 4, std::string(1, count) + std::string(3, '\0'));
  return record;
}

struct UserMerge : LiveBrowser {
  std::string users() const { return dir.Read("MB/users.qdv"); }
  std::string host() const { return dir.Host("MB/users.qdv"); }
  // The user database open, the cursor on record 3, which the sysop erases.
  UserMerge() {
    dir.Write("MB/users.qdv", UserFile(10));
    EXPECT_TRUE(Open(DatabaseKind::kUsers));
    t.console.PressScan(kScanDown);
    t.console.PressScan(kScanDelete);
    EXPECT_EQ(Run(), std::nullopt);
  }
  std::optional<Next> Save() {
    t.console.PressScan(kScanF10);
    return Run();
  }
};

ino_t InodeOf(const std::string& host) {
  struct stat st {};
  ::stat(host.c_str(), &st);
  return st.st_ino;
}

TEST(SystemFileMerge, UnchangedFileIsReplacedByTheWorkingCopyAsBefore) {
  UserMerge m;
  const ino_t copy = InodeOf(m.dir.Host("MB/2users.qdv"));
  EXPECT_EQ(m.Save(), Next::RunMenuChoice);  // the database is opened anew
  EXPECT_EQ(InodeOf(m.host()), copy);        // the copy itself took the file's place
  EXPECT_EQ(Record(m.users(), 3), Erased(3));
}

TEST(SystemFileMerge, AUserAppendedAndALoginInPlaceStayBesideTheErasure) {
  UserMerge m;
  const std::string newUser = UserBytes("QA9NEW");
  ASSERT_TRUE(AppendBytes(m.host(), newUser));
  ASSERT_TRUE(WriteInPlace(m.host(), 4 * kUser + kLoginsOffset, "\x07"));
  EXPECT_EQ(m.Save(), std::nullopt);  // browsing goes on in the merged file

  std::string expected = UserFile(10) + newUser;
  expected.replace(2 * kUser, kUser, Erased(3));
  expected.replace(4 * kUser, kUser, LoggedIn(Record(UserFile(10), 5), 7));
  EXPECT_TRUE(m.users() == expected);
  EXPECT_TRUE(m.dir.Read("MB/2users.qdv") == expected);
  EXPECT_EQ(m.state.db.recordCount, 11);
  EXPECT_EQ(m.t.Row(24).substr(0, 66),
            "Gespeichert: 0 ge\x84ndert, 1 gel\x94scht; Mailbox-\x8Enderungen \x81"
            "bernommen");
  EXPECT_EQ(m.t.app.browser.currentRecord, 3);
}

// After a merged save the merged file is the base: the next save is the plain one again,
// unless the mailbox wrote since, and only then is the merge named.
class SystemFileMergeSecondSave : public ::testing::TestWithParam<bool> {};

TEST_P(SystemFileMergeSecondSave, IsPlainUnlessTheMailboxWroteAgain) {
  const bool mailboxWroteAgain = GetParam();
  UserMerge m;
  ASSERT_TRUE(AppendBytes(m.host(), UserBytes("QA9NEW")));
  EXPECT_EQ(m.Save(), std::nullopt);  // merged, browsing goes on
  m.t.console.PressScan(kScanEnd);
  m.t.console.PressScan(kScanDelete);  // the new user, record 11, erased
  EXPECT_EQ(m.Run(), std::nullopt);
  if (mailboxWroteAgain) {
    ASSERT_TRUE(WriteInPlace(m.host(), 4 * kUser + kLoginsOffset, "\x07"));
  }
  const ino_t copy = InodeOf(m.dir.Host("MB/2users.qdv"));
  EXPECT_EQ(m.Save(), mailboxWroteAgain ? std::nullopt : std::optional(Next::RunMenuChoice));
  if (!mailboxWroteAgain) {
    EXPECT_EQ(InodeOf(m.host()), copy);  // the copy itself took its place
  }
  EXPECT_EQ(Record(m.users(), 3), Erased(3));
  EXPECT_EQ(Record(m.users(), 11).substr(0, 7), std::string(7, '\0'));
  EXPECT_EQ(Record(m.users(), 5),
            mailboxWroteAgain ? LoggedIn(Record(UserFile(10), 5), 7) : Record(UserFile(10), 5));
  if (mailboxWroteAgain) {
    EXPECT_EQ(m.t.Row(24).substr(0, 66),
              "Gespeichert: 0 ge\x84ndert, 1 gel\x94scht; Mailbox-\x8Enderungen \x81"
              "bernommen");
  }
}

INSTANTIATE_TEST_SUITE_P(MailboxWroteAgain, SystemFileMergeSecondSave, ::testing::Bool());

// Return on the name of the current user, its four letters deleted, `name` typed. The
// detail view opens on the field it was left on, the call at first.
void EditName(VirtualConsole& keys, std::string_view name, bool onTheName) {
  keys.Press(kEnter);
  if (!onTheName) keys.PressScan(kScanDown);
  keys.Press(kEnter);
  for (int i = 0; i < 4; ++i) keys.PressScan(kScanDelete);
  keys.Type(name);
  keys.Press(kEnter);
  keys.Press(kEsc);
}

TEST(SystemFileMerge, ANameEditedBackAfterAMergedSaveIsSavedBack) {
  LiveBrowser m;
  m.dir.Write("MB/users.qdv", UserFile(10));
  ASSERT_TRUE(m.Open(DatabaseKind::kUsers));
  m.t.console.PressScan(kScanDown);
  EditName(m.t.console, "Utta", false);
  EXPECT_EQ(m.Run(), std::nullopt);
  ASSERT_TRUE(WriteInPlace(m.dir.Host("MB/users.qdv"), 4 * kUser + kLoginsOffset, "\x07"));
  m.t.console.PressScan(kScanF10);
  EXPECT_EQ(m.Run(), std::nullopt);  // merged
  EXPECT_EQ(Record(m.dir.Read("MB/users.qdv"), 3).substr(7, 15), Padded("Utta", 15));

  EditName(m.t.console, "Hans", true);
  m.t.console.PressScan(kScanF10);
  EXPECT_EQ(m.Run(), Next::RunMenuChoice);  // the plain save
  EXPECT_EQ(Record(m.dir.Read("MB/users.qdv"), 3), Record(UserFile(10), 3));
  EXPECT_EQ(Record(m.dir.Read("MB/users.qdv"), 5), LoggedIn(Record(UserFile(10), 5), 7));
}

TEST(SystemFileMerge, AMergeThatTakesNothingOfTheMailboxsIsNotNamed) {
  UserMerge m;
  // The mailbox rewrites a record with the bytes it held: the file's stamp changes, its
  // content does not.
  ASSERT_TRUE(WriteInPlace(m.host(), 4 * kUser, Record(UserFile(10), 5)));
  EXPECT_EQ(m.Save(), std::nullopt);
  EXPECT_EQ(Record(m.users(), 3), Erased(3));
  EXPECT_EQ(m.t.Row(24).find("bernommen"), std::string::npos);
  EXPECT_TRUE(m.state.saveNotice.empty());
}

TEST(SystemFileMerge, MarksStayOnTheirRecordsAfterAMergedSave) {
  UserMerge m;
  m.t.console.PressScan(kScanInsert);  // marks record 3, the cursor goes on to 4
  EXPECT_EQ(m.Run(), std::nullopt);
  ASSERT_TRUE(AppendBytes(m.host(), UserBytes("QA9NEW")));
  EXPECT_EQ(m.Save(), std::nullopt);
  EXPECT_TRUE(m.state.IsMarked(3));
  EXPECT_EQ(m.t.app.browser.currentRecord, 4);
  EXPECT_EQ(m.state.markedCount(), 1);
}

struct ConflictCase {
  const char* name;
  std::vector<Key> answer;
  std::string record3;  // what users.qdv holds in record 3 afterwards
  bool saved;
};

class SystemFileMergeConflict : public ::testing::TestWithParam<ConflictCase> {};

TEST_P(SystemFileMergeConflict, OneQuestionForTheRecordBothChanged) {
  const ConflictCase& c = GetParam();
  UserMerge m;
  ASSERT_TRUE(WriteInPlace(m.host(), 2 * kUser + kLoginsOffset, "\x09"));
  ASSERT_TRUE(AppendBytes(m.host(), UserBytes("QA9NEW")));
  m.t.console.PressScan(kScanF10);
  for (Key k : c.answer) m.t.console.Press(k);
  EXPECT_EQ(m.Run(), std::nullopt);
  EXPECT_EQ(Record(m.users(), 3), c.record3);
  EXPECT_EQ(Record(m.users(), 11), UserBytes("QA9NEW"));  // the new user in every case
  EXPECT_EQ(Record(m.dir.Read("MB/2users.qdv"), 3), c.saved ? c.record3 : Erased(3));
  EXPECT_EQ(m.state.saveNotice.empty(), c.saved);
  if (!c.saved) {
    EXPECT_EQ(m.state.saveNotice, "Nicht gespeichert, \x8Enderungen in 2users.qdv");
    // Leaving asks first; "Ja" drops the copy with the erasure, and the mailbox's file
    // stays as the mailbox wrote it.
    m.t.console.Press(kEsc);
    m.t.console.PressScan(kScanDown);
    m.t.console.Press(kEnter);
    const std::string users = m.users();
    EXPECT_EQ(m.Run(), Next::MainScreen);
    EXPECT_FALSE(m.dir.Exists("MB/2users.qdv"));
    EXPECT_TRUE(m.users() == users);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SystemFileMergeConflict,
    ::testing::Values(
        ConflictCase{"Sysop", {Key::Char(kEnter)}, Erased(3), true},
        ConflictCase{"Mailbox",
                     {Key::Extended(kScanDown), Key::Char(kEnter)},
                     LoggedIn(Record(UserFile(10), 3), 9),
                     true},
        ConflictCase{"Cancel", {Key::Char(kEsc)}, LoggedIn(Record(UserFile(10), 3), 9), false}),
    [](const auto& info) { return std::string(info.param.name); });

// The mailbox logs in on record 5 while the question about record 3 is open; the sysop has
// erased both. The answer decides record 3 alone: record 5 gets a question of its own,
// which names it alone, and is answered the other way.
struct LaterConflictCase {
  const char* name;
  std::vector<Key> firstAnswer;
  std::vector<Key> secondAnswer;  // none when the first answer cancels
  std::string record3;
  std::string record5;
};

class SystemFileMergeWhileAsking : public ::testing::TestWithParam<LaterConflictCase> {};

TEST_P(SystemFileMergeWhileAsking, GetsItsOwnQuestion) {
  const LaterConflictCase& c = GetParam();
  UserMerge m;
  m.t.console.PressScan(kScanDown);
  m.t.console.PressScan(kScanDown);
  m.t.console.PressScan(kScanDelete);  // record 5 erased too
  EXPECT_EQ(m.Run(), std::nullopt);
  ASSERT_TRUE(WriteInPlace(m.host(), 2 * kUser + kLoginsOffset, "\x09"));
  m.t.console.PressScan(kScanF10);
  std::string firstQuestion;
  std::string secondQuestion;
  m.t.console.Meanwhile([&] {
    firstQuestion = m.t.Row(21) + m.t.Row(22);
    EXPECT_TRUE(WriteInPlace(m.host(), 4 * kUser + kLoginsOffset, "\x08"));
  });
  for (Key k : c.firstAnswer) m.t.console.Press(k);
  m.t.console.Meanwhile([&] { secondQuestion = m.t.Row(21) + m.t.Row(22); });
  for (Key k : c.secondAnswer) m.t.console.Press(k);
  EXPECT_EQ(m.Run(), std::nullopt);

  EXPECT_EQ(firstQuestion.substr(0, 42), "1 Datensatz auch von der Mailbox ge\x84ndert:");
  EXPECT_EQ(firstQuestion.substr(80, 10), "Nr. 3 DA3 ");
  if (!c.secondAnswer.empty()) {
    EXPECT_EQ(secondQuestion.substr(0, 42), "1 Datensatz auch von der Mailbox ge\x84ndert:");
    EXPECT_EQ(secondQuestion.substr(80, 10), "Nr. 5 DA5 ");
  }
  EXPECT_EQ(Record(m.users(), 3), c.record3);
  EXPECT_EQ(Record(m.users(), 5), c.record5);
  EXPECT_EQ(m.state.saveNotice.empty(), !c.secondAnswer.empty());
}

const Key kFirstItem = Key::Char(kEnter);
const Key kSecondItem = Key::Extended(kScanDown);

INSTANTIATE_TEST_SUITE_P(Answers, SystemFileMergeWhileAsking,
                         ::testing::Values(LaterConflictCase{"MineThenTheMailboxs",
                                                             {kFirstItem},
                                                             {kSecondItem, Key::Char(kEnter)},
                                                             Erased(3),
                                                             LoggedIn(Record(UserFile(10), 5), 8)},
                                           LaterConflictCase{"TheMailboxsThenMine",
                                                             {kSecondItem, Key::Char(kEnter)},
                                                             {kFirstItem},
                                                             LoggedIn(Record(UserFile(10), 3), 9),
                                                             Erased(5)},
                                           LaterConflictCase{"Cancel",
                                                             {Key::Char(kEsc)},
                                                             {},
                                                             LoggedIn(Record(UserFile(10), 3), 9),
                                                             LoggedIn(Record(UserFile(10), 5), 8)}),
                         [](const auto& info) { return std::string(info.param.name); });

// However often the mailbox makes a new conflict while a question is open, each gets a
// question of its own: more than the three silent merges, none of them left out.
TEST(SystemFileMerge, EveryNewConflictGetsItsOwnQuestionHoweverOften) {
  UserMerge m;
  for (int n = 4; n <= 7; ++n) {
    m.t.console.PressScan(kScanDown);
    m.t.console.PressScan(kScanDelete);  // records 4 to 7 erased too
  }
  EXPECT_EQ(m.Run(), std::nullopt);
  ASSERT_TRUE(WriteInPlace(m.host(), 2 * kUser + kLoginsOffset, "\x09"));
  m.t.console.PressScan(kScanF10);
  std::vector<std::string> named;
  for (int n = 4; n <= 8; ++n) {
    m.t.console.Meanwhile([&, n] {
      named.push_back(m.t.Row(22).substr(0, 8));
      if (n <= 7) {
        EXPECT_TRUE(WriteInPlace(m.host(), (n - 1) * kUser + kLoginsOffset, "\x09"));
      }
    });
    m.t.console.Press(kEnter);  // "Meine Fassung"
  }
  EXPECT_EQ(m.Run(), std::nullopt);
  EXPECT_EQ(named,
            (std::vector<std::string>{"Nr. 3 DA", "Nr. 4 DA", "Nr. 5 DA", "Nr. 6 DA", "Nr. 7 DA"}));
  for (int n = 3; n <= 7; ++n) EXPECT_EQ(Record(m.users(), n), Erased(n)) << n;
  EXPECT_TRUE(m.state.saveNotice.empty());
}

TEST(SystemFileMerge, TheQuestionNamesHowManyAndWhich) {
  UserMerge m;
  ASSERT_TRUE(WriteInPlace(m.host(), 2 * kUser + kLoginsOffset, "\x09"));
  m.t.console.PressScan(kScanF10);
  EXPECT_EQ(m.Run(), std::nullopt);  // the keys run out while the question is open
  EXPECT_EQ(m.t.Row(21).substr(0, 42), "1 Datensatz auch von der Mailbox ge\x84ndert:");
  EXPECT_EQ(m.t.Row(22).substr(0, 10), "Nr. 3 DA3 ");
  EXPECT_NE(m.t.console.screen().RowText(15).find("Meine Fassung"), std::string::npos);
}

TEST(SystemFileMerge, AShorterFileIsRefusedUntilTheMailboxIsDone) {
  UserMerge m;
  std::filesystem::resize_file(m.host(), 6 * kUser);  // the mailbox reorganises
  EXPECT_EQ(m.Save(), std::nullopt);
  EXPECT_EQ(m.users(), UserFile(10).substr(0, 6 * kUser));
  EXPECT_EQ(Record(m.dir.Read("MB/2users.qdv"), 3), Erased(3));
  EXPECT_EQ(m.t.Row(24).substr(0, 75),
            "Nicht gespeichert: users.qdv ist k\x81rzer geworden, \x8Enderungen in 2users.qdv ");

  // Done: the file has all its records again, and one more.
  ASSERT_TRUE(AppendBytes(m.host(), UserFile(10).substr(6 * kUser) + UserBytes("QA9NEW")));
  EXPECT_EQ(m.Save(), std::nullopt);
  EXPECT_EQ(Record(m.users(), 3), Erased(3));
  EXPECT_EQ(Record(m.users(), 11), UserBytes("QA9NEW"));
  EXPECT_TRUE(m.state.saveNotice.empty());
}

TEST(SystemFileMerge, RecordsThatMovedAreRefused) {
  UserMerge m;
  // The mailbox has sorted its users: record 3 holds another user now.
  std::string sorted = UserFile(10);
  sorted.replace(2 * kUser, kUser, Record(UserFile(10), 4));
  sorted.replace(3 * kUser, kUser, Record(UserFile(10), 3));
  ASSERT_TRUE(WriteInPlace(m.host(), 0, sorted));
  EXPECT_EQ(m.Save(), std::nullopt);
  EXPECT_EQ(m.users(), sorted);
  EXPECT_EQ(
      m.state.saveNotice,
      "Nicht gespeichert: Datens\x84tze in users.qdv verschoben, \x8Enderungen in 2users.qdv");
}

// The mailbox appends a user at the last moment: after the merged file is written, before
// it is renamed into place. The save sees it and merges again.
TEST(SystemFileMerge, AChangeJustBeforeTheRenameIsMergedAgain) {
  UserMerge m;
  ASSERT_TRUE(AppendBytes(m.host(), UserBytes("QA9ONE")));
  const std::string merged = m.dir.path() + "/MB";
  bool played = false;
  RunBeforeFileChanges([&](std::int64_t) {
    if (played) return;
    for (const auto& entry : std::filesystem::directory_iterator(merged)) {
      const std::string name = entry.path().filename().string();
      // The merged file is complete in its temporary file.
      if (name.starts_with(".users.qdv") && entry.file_size() == 11 * kUser) {
        played = AppendBytes(m.host(), UserBytes("QA9TWO"));
      }
    }
  });
  const std::optional<Next> next = m.Save();
  ResetFileChanges();
  EXPECT_TRUE(played);
  EXPECT_EQ(next, std::nullopt);
  ASSERT_EQ(m.users().size(), 12 * kUser);
  EXPECT_EQ(Record(m.users(), 3), Erased(3));
  EXPECT_EQ(Record(m.users(), 11), UserBytes("QA9ONE"));
  EXPECT_EQ(Record(m.users(), 12), UserBytes("QA9TWO"));
  for (const auto& entry : std::filesystem::directory_iterator(merged)) {
    EXPECT_FALSE(entry.path().filename().string().starts_with(".users.qdv"));
  }
}

TEST(SystemFileMerge, AFileThatKeepsChangingIsGivenUpWithTheCopyKept) {
  UserMerge m;
  ASSERT_TRUE(AppendBytes(m.host(), UserBytes("QA9ONE")));
  int appended = 0;
  RunBeforeFileChanges([&](std::int64_t) {
    for (const auto& entry : std::filesystem::directory_iterator(m.dir.path() + "/MB")) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with(".users.qdv") && entry.file_size() == (11 + appended) * kUser) {
        appended += AppendBytes(m.host(), UserBytes("QA9X" + std::to_string(appended)));
      }
    }
  });
  m.Save();
  ResetFileChanges();
  EXPECT_EQ(appended, 3);
  EXPECT_EQ(m.users().size(), (11 + 3) * kUser);
  EXPECT_EQ(Record(m.users(), 3), Record(UserFile(10), 3));
  EXPECT_EQ(m.state.saveNotice,
            "Nicht gespeichert: users.qdv \x84ndert sich laufend, \x8Enderungen in 2users.qdv");
}

// The disk fills up right after the merged file took its place, before the working copy is
// brought up to it. The save has succeeded: no copy is left that would claim unsaved
// changes, and the next opening starts from the saved file without a question.
TEST(SystemFileMerge, AMergedSaveWhoseCopyCannotBeRenewedLeavesNoCopy) {
  UserMerge m;
  ASSERT_TRUE(AppendBytes(m.host(), UserBytes("QA9NEW")));
  std::string saved = UserFile(10) + UserBytes("QA9NEW");
  saved.replace(2 * kUser, kUser, Erased(3));
  bool full = false;
  RunBeforeFileChanges([&](std::int64_t change) {
    if (!full && m.users() == saved) {
      FailWritesFromFileChange(change);
      full = true;
    }
  });
  const std::optional<Next> next = m.Save();
  ResetFileChanges();
  EXPECT_TRUE(full);
  EXPECT_EQ(next, Next::RunMenuChoice);  // the loader opens the saved file anew
  EXPECT_TRUE(m.users() == saved);
  EXPECT_FALSE(m.dir.Exists("MB/2users.qdv"));
  EXPECT_FALSE(m.dir.Exists("MB/2users.dkn"));

  try {
    OpenAndBrowse(m.state, DatabaseKind::kUsers);
  } catch (const ScriptUsedUp&) {
  }
  EXPECT_EQ(m.t.Row(21).find("Arbeitskopie"), std::string::npos);
  EXPECT_TRUE(m.dir.Read("MB/2users.qdv") == saved);
  EXPECT_TRUE(m.state.saveNotice.empty());
  // The new opening tells the save, the mailbox's user taken in.
  EXPECT_EQ(m.t.Row(24).substr(0, 66),
            "Gespeichert: 0 ge\x84ndert, 1 gel\x94scht; Mailbox-\x8Enderungen \x81"
            "bernommen");
}

// A working copy left by a refused save or by a run that ended, continued with "Weiter mit
// der Arbeitskopie": the mailbox logged a user in and registered one before the copy is
// opened again and logs another in after. The save of the continued copy takes the sysop's
// erasure of record 3 and every byte else from the mailbox's file as it is then, as the
// running tool would have; no question is asked unless both changed a record.
struct LeftCopyCase {
  const char* name;
  std::function<void(UserMerge&)> leave;      // how the copy came to be left
  std::function<void(UserMerge&)> meanwhile;  // what else the mailbox did before the opening
  std::vector<Key> answer;                    // to the question the continued save asks
};

// The run ends while the refused copy is open (a hang-up): it stays with its note.
void EndRun(UserMerge& m) {
  m.state.db.Close();
  UnregisterWorkingFile("MB\\2users.qdv");
  UnregisterWorkingFile("MB\\2users.dkn");
}

void RefusedAndLeft(UserMerge& m) {
  EXPECT_EQ(m.Save(), std::nullopt);
  EXPECT_FALSE(m.state.saveNotice.empty());
  EndRun(m);
}

class SystemFileMergeLeftCopy : public ::testing::TestWithParam<LeftCopyCase> {};

TEST_P(SystemFileMergeLeftCopy, IsMergedAsTheRunningToolWouldHave) {
  const LeftCopyCase& c = GetParam();
  UserMerge m;
  c.leave(m);
  ASSERT_TRUE(m.dir.Exists("MB/2users.qdv"));
  ASSERT_TRUE(m.dir.Exists("MB/2users.dkn"));
  if (c.meanwhile) c.meanwhile(m);
  ASSERT_TRUE(WriteInPlace(m.host(), 4 * kUser + kLoginsOffset, "\x07"));
  ASSERT_TRUE(AppendBytes(m.host(), UserBytes("QA9NEW")));

  m.t.console.Press(kEnter);  // "Weiter mit der Arbeitskopie"
  try {
    OpenAndBrowse(m.state, DatabaseKind::kUsers);
  } catch (const ScriptUsedUp&) {
  }
  ASSERT_TRUE(WriteInPlace(m.host(), 5 * kUser + kLoginsOffset, "\x08"));
  std::string expected = m.users();
  expected.replace(2 * kUser, kUser, Erased(3));
  m.t.console.PressScan(kScanF10);
  std::string question;
  m.t.console.Meanwhile([&] { question = m.t.Row(21) + m.t.Row(22); });
  for (Key k : c.answer) m.t.console.Press(k);
  EXPECT_EQ(m.Run(), std::nullopt);

  EXPECT_TRUE(m.users() == expected);
  EXPECT_EQ(Record(m.users(), 5), LoggedIn(Record(UserFile(10), 5), 7));
  if (c.answer.empty()) {
    EXPECT_EQ(question.find("auch von der Mailbox"), std::string::npos);
  } else {
    EXPECT_EQ(question.substr(80, 10), "Nr. 3 DA3 ");
  }
  EXPECT_TRUE(m.state.saveNotice.empty()) << m.state.saveNotice;
  EXPECT_TRUE(m.dir.Read("MB/2users.qdv") == expected);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, SystemFileMergeLeftCopy,
    ::testing::Values(
        LeftCopyCase{"Cancel",
                     [](UserMerge& m) {
                       ASSERT_TRUE(WriteInPlace(m.host(), 2 * kUser + kLoginsOffset, "\x09"));
                       m.t.console.PressScan(kScanF10);
                       m.t.console.Press(kEsc);  // at the question
                       EXPECT_EQ(m.Run(), std::nullopt);
                       EndRun(m);
                     },
                     {},
                     {Key::Char(kEnter)}},
        LeftCopyCase{"Shorter",
                     [](UserMerge& m) {
                       std::filesystem::resize_file(m.host(), 6 * kUser);
                       RefusedAndLeft(m);
                     },
                     // The mailbox is done: the file has all its records again.
                     [](UserMerge& m) {
                       ASSERT_TRUE(AppendBytes(m.host(), UserFile(10).substr(6 * kUser)));
                     },
                     {}},
        LeftCopyCase{"Moved",
                     [](UserMerge& m) {
                       std::string sorted = UserFile(10);
                       sorted.replace(2 * kUser, kUser, Record(UserFile(10), 4));
                       sorted.replace(3 * kUser, kUser, Record(UserFile(10), 3));
                       ASSERT_TRUE(WriteInPlace(m.host(), 0, sorted));
                       RefusedAndLeft(m);
                     },
                     // Sorted back.
                     [](UserMerge& m) { ASSERT_TRUE(WriteInPlace(m.host(), 0, UserFile(10))); },
                     {}},
        LeftCopyCase{
            "KeepsChanging",
            [](UserMerge& m) {
              ASSERT_TRUE(AppendBytes(m.host(), UserBytes("QA9ONE")));
              int appended = 0;
              RunBeforeFileChanges([&](std::int64_t) {
                const std::uint64_t size = std::filesystem::file_size(m.host());
                for (const auto& e : std::filesystem::directory_iterator(m.dir.Host("MB"))) {
                  if (e.path().filename().string().starts_with(".users.qdv") &&
                      e.file_size() == size) {
                    appended += AppendBytes(m.host(), UserBytes("QA9X" + std::to_string(appended)));
                  }
                }
              });
              RefusedAndLeft(m);
              ResetFileChanges();
            },
            {},
            {}},
        LeftCopyCase{"RunEnded",
                     [](UserMerge& m) {
                       // Killed: nothing more of the run happens, its working files stay.
                       EndRun(m);
                     },
                     {},
                     {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The mailbox inserted a user before the erased one: every record after it moved. The save
// is refused, and so is the save of the copy continued later: the inserted user stays, and
// no user is there twice.
TEST(SystemFileMerge, AContinuedCopyOfMovedRecordsStaysRefused) {
  UserMerge m;
  const std::string inserted = UserBytes("QA9INS");
  const std::string shifted =
      UserFile(10).substr(0, 2 * kUser) + inserted + UserFile(10).substr(2 * kUser);
  ASSERT_TRUE(WriteInPlace(m.host(), 0, shifted));
  RefusedAndLeft(m);
  m.t.console.Press(kEnter);  // "Weiter mit der Arbeitskopie"
  m.t.console.PressScan(kScanF10);
  try {
    OpenAndBrowse(m.state, DatabaseKind::kUsers);
  } catch (const ScriptUsedUp&) {
  }
  EXPECT_TRUE(m.users() == shifted);
  EXPECT_EQ(
      m.state.saveNotice,
      "Nicht gespeichert: Datens\x84tze in users.qdv verschoben, \x8Enderungen in 2users.qdv");
  EXPECT_EQ(Record(m.dir.Read("MB/2users.qdv"), 3), Erased(3));
}

// The mailbox logs a user in and registers one while the sysop is asked whether to drop his
// erasure. "Nein" goes on browsing, and the next save keeps the mailbox's writes beside the
// erasure; "Ja" drops the erasure and leaves the mailbox's file as the mailbox wrote it.
TEST(SystemFileMerge, TheMailboxWritesWhileTheDropQuestionIsOpen) {
  for (const bool drop : {false, true}) {
    UserMerge m;
    m.t.console.Press(kEsc);
    std::string question;
    m.t.console.Meanwhile([&] {
      question = m.t.Row(21);
      ASSERT_TRUE(WriteInPlace(m.host(), 4 * kUser + kLoginsOffset, "\x07"));
      ASSERT_TRUE(AppendBytes(m.host(), UserBytes("QA9NEW")));
    });
    std::string written = UserFile(10) + UserBytes("QA9NEW");
    written.replace(4 * kUser, kUser, LoggedIn(Record(UserFile(10), 5), 7));
    if (drop) {
      m.t.console.PressScan(kScanDown);
      m.t.console.Press(kEnter);  // "Ja, Änderungen verwerfen"
      EXPECT_EQ(m.Run(), Next::MainScreen);
      EXPECT_TRUE(m.users() == written);
      EXPECT_FALSE(m.dir.Exists("MB/2users.qdv"));
      EXPECT_FALSE(m.dir.Exists("MB/2users.dkn"));
    } else {
      m.t.console.Press(kEnter);  // "Nein, weiter bearbeiten"
      EXPECT_EQ(m.Run(), std::nullopt);
      EXPECT_EQ(Record(m.dir.Read("MB/2users.qdv"), 3), Erased(3));
      EXPECT_EQ(m.Save(), std::nullopt);  // merged: browsing goes on in the merged copy
      written.replace(2 * kUser, kUser, Erased(3));
      EXPECT_TRUE(m.users() == written);
    }
    EXPECT_EQ(question.substr(0, 19), "Nicht gespeichert! ");
  }
}

}  // namespace
}  // namespace dk
