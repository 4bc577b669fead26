// A disk that fills up in the middle of an operation. The sweeps let every write and sync
// fail from each file change on; the other tests fill the disk when the sysop presses F10,
// by fault injection or by a file-size limit (RLIMIT_FSIZE) in a child process, where the
// kernel itself refuses the writes. The old files stay, the sysop is told, and a working
// file whose changes could not be saved is not taken for saved.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "platform/fault_injection.h"
#include "reliability/mailbox_scenes.h"
#include "support/board_steps.h"
#include "support/file_size_limit.h"
#include "support/mailbox_writes.h"

namespace dk {
namespace {

using testing::ChangeFound;
using testing::FixedClock;
using testing::PlaceLevel;
using testing::RecordingRunner;
using testing::Scene;
using testing::SweepFullDisk;
using testing::TempDir;
using testing::TestApp;

TEST(FullDisk, SaveOfAUserDatabase) {
  TempDir dir;
  SweepFullDisk(dir, testing::UserDatabaseSave(3000));
}

TEST(FullDisk, SaveOfAMailList) {
  TempDir dir;
  SweepFullDisk(dir, testing::MailListSave(6));
}

TEST(FullDisk, PurgeOfABoard) {
  TempDir dir;
  SweepFullDisk(dir, testing::BoardPurge(30, 5));
  SweepFullDisk(dir, testing::BoardPurge(8, 1));
}

TEST(FullDisk, Sorts) {
  TempDir dir;
  SweepFullDisk(dir, testing::RecordSort(3000));
  SweepFullDisk(dir, testing::TextSort(5000));
}

// The keyboard of a sysop who presses F10 while the disk is full: `onSave` runs as each
// F10 is delivered (with its number from 1), `beforeKey` before every key is read.
class SavingConsole : public VirtualConsole {
 public:
  std::function<void(int)> onSave;
  std::function<void()> beforeKey;

  Key WaitKey() override {
    if (beforeKey) beforeKey();
    const Key key = VirtualConsole::WaitKey();
    if (key.IsScan(kScanF10) && onSave) onSave(++saves_);
    return key;
  }

 private:
  int saves_ = 0;
};

struct Program {
  SavingConsole console;
  FixedClock clock;
  RecordingRunner runner;
  App app{console, clock, runner};
  std::string Row(int row) const { return console.screen().RowText(row); }
};

// The first F10 finds the disk full, the second finds room again.
void FullAtFirstSave(int save) {
  if (save == 1) FailWritesFromFileChange(FileChangesCounted() + 1);
  if (save == 2) ResetFileChanges();
}

struct Look {
  std::string row24;
  std::string mailboxFile;
  std::string workingFile;
};

// The disk fills up at each step of a merged save in turn, while the mailbox writes: the
// sysop is told, and the next run finishes the save from the copy left behind.
TEST(FullDisk, AMergedSaveIsFinishedFromTheCopyItLeaves) {
  TempDir dir;
  const testing::MergedSaveOnALiveMailbox save(dir);
  save.Fresh();
  std::int64_t total = 0;
  {
    TestApp t;
    testing::FaultArmed armed;
    ResetFileChanges();
    save.FirstRun(t);
    total = FileChangesCounted();
  }
  DeleteWorkingFiles();
  ASSERT_TRUE(testing::ErasedUser(dir.Read("MB/users.qdv"), 2));
  for (std::int64_t k = 1; k <= total; ++k) {
    SCOPED_TRACE("disk full from change " + std::to_string(k));
    save.Fresh();
    TestApp t;
    {
      testing::FaultArmed armed;
      ResetFileChanges();
      FailWritesFromFileChange(k);
      save.FirstRun(t);
    }
    DeleteWorkingFiles();
    if (!testing::ErasedUser(dir.Read("MB/users.qdv"), 2)) {
      // Where the erasure could not be written, F10 had nothing to save and said so.
      EXPECT_TRUE(t.Row(24).starts_with("Speichern fehlgeschlagen") ||
                  t.Row(24).starts_with("Nichts zu speichern") ||
                  t.app.footerNotice.starts_with("Arbeitskopie konnte nicht angelegt"))
          << t.Row(24) << t.app.footerNotice;
    }
    save.FinishAndCheck();
  }
}

TEST(FullDisk, FailedUserSaveGoesOnInTheWorkingCopyUntilASaveSucceeds) {
  TempDir dir;
  const Scene scene = testing::UserDatabaseSave(50);
  testing::WriteBefore(dir, scene);
  const std::string before = *scene.files[0].before;
  std::string edited = before;
  testing::Place(edited, 512, std::string(375, '\0'));  // record 2 erased

  Program p;
  testing::FaultArmed armed;
  ResetFileChanges();
  std::vector<Look> looks;
  p.console.onSave = FullAtFirstSave;
  p.console.beforeKey = [&] {
    looks.push_back({p.Row(24), dir.Read("MB/users.qdv"), dir.Read("MB/2users.qdv")});
  };
  p.console.PressScan(kScanDelete);
  p.console.PressScan(kScanF10);
  p.console.PressScan(kScanF10);
  p.app.config.mailboxPath = "MB\\";
  p.app.mainMenuChoice = MainItem::kUsers;
  testing::RunFromChoice(p.app);

  ASSERT_EQ(looks.size(), 4u);
  // After the failed save: the file as it was, the change in the copy, and the notice.
  EXPECT_TRUE(looks[2].mailboxFile == before);
  EXPECT_TRUE(looks[2].workingFile == edited);
  EXPECT_EQ(looks[2].row24.substr(0, 73),
            "Speichern fehlgeschlagen: users.qdv unver\x84ndert, \x8Enderungen in 2users.qdv");
  // After the second save the browser runs on a fresh copy of the saved file, and says so.
  EXPECT_TRUE(looks[3].mailboxFile == edited);
  EXPECT_TRUE(looks[3].workingFile == edited);
  EXPECT_EQ(looks[3].row24, testing::Padded("Gespeichert: 0 ge\x84ndert, 1 gel\x94scht", 80, ' '));
}

TEST(FullDisk, FailedMailListSaveKeepsTheChangesForTheNextSave) {
  TempDir dir;
  const Scene scene = testing::MailListSave(3);
  testing::WriteBefore(dir, scene);
  const std::string listFile = std::string(testing::kBoardDir) + "LIST.QDV";
  const std::string mailFile = std::string(testing::kBoardDir) + testing::MailName(1);
  std::string edited = *scene.files[0].before;
  edited[14] = 'E';  // Delete on the first row

  Program p;
  testing::FaultArmed armed;
  ResetFileChanges();
  std::vector<Look> looks;
  p.console.onSave = FullAtFirstSave;
  p.console.beforeKey = [&] {
    looks.push_back({p.Row(24), dir.Read(listFile), dir.Read(mailFile)});
  };
  p.console.PressScan(kScanDelete);
  p.console.PressScan(kScanF10);
  p.console.Press(kEnter);  // seen
  p.console.PressScan(kScanF10);
  testing::EnterBoard(p.app);
  testing::RunFromChoice(p.app);

  ASSERT_EQ(looks.size(), 5u);
  const std::string notice = "Speichern fehlgeschlagen: nicht alle Dateien des Boards geschrieben";
  // The failed save waits for the sysop, then the browser goes on with the notice.
  for (int i : {2, 3}) {
    EXPECT_EQ(looks[i].row24.substr(0, notice.size()), notice) << i;
    EXPECT_TRUE(looks[i].mailboxFile == *scene.files[0].before) << i;
    EXPECT_EQ(looks[i].workingFile, testing::StaleMailFile(1)) << i;
  }
  EXPECT_EQ(looks[4].row24, testing::Padded("Gespeichert: 0 ge\x84ndert, 1 gel\x94scht", 80, ' '));
  EXPECT_TRUE(looks[4].mailboxFile == edited);
  EXPECT_EQ(looks[4].workingFile, testing::SavedMailFile(1));
}

// A board with autosave on: Delete on the first row, then the keys of the test. The disk
// fills up as the second key is read, and has room again from key `roomAt` on.
struct AutosaveBoard {
  TempDir dir;
  Scene scene = testing::MailListSave(3);
  std::string listFile = std::string(testing::kBoardDir) + "LIST.QDV";
  Program p;
  testing::FaultArmed armed;
  std::vector<Look> looks;
  std::vector<std::string> prompts;  // row 21 before each key
  std::size_t roomAt = 0;

  void Run(std::initializer_list<Key> keys) {
    testing::WriteBefore(dir, scene);
    p.app.config.autosave = 1;
    ResetFileChanges();
    p.console.beforeKey = [this] {
      looks.push_back({p.Row(24), dir.Read(listFile), ReadIfThere("BOX/temp/dpkr2.tmp")});
      prompts.push_back(p.Row(21));
      if (looks.size() == 2) FailWritesFromFileChange(FileChangesCounted() + 1);
      if (looks.size() == roomAt) ResetFileChanges();
    };
    p.console.PressScan(kScanDelete);
    for (Key key : keys) p.console.Press(key);
    testing::EnterBoard(p.app);
    testing::RunFromChoice(p.app);
  }
  std::string ReadIfThere(const std::string& file) const {
    return dir.Exists(file) ? dir.Read(file) : "";
  }
  bool ListAsBefore() const { return dir.Read(listFile) == *scene.files[0].before; }
};

const std::string kBoardNotSaved =
    "Speichern fehlgeschlagen: nicht alle Dateien des Boards geschrieben";
const std::string kDropQuestion = "Nicht gespeichert! \x8Enderungen verwerfen?";

// Esc saves the board before it steps out. When that save fails the board stays shown with
// its changes; a second Esc asks whether to drop them.
TEST(FullDisk, FailedAutosaveKeepsTheBoardUntilTheSysopDropsTheChanges) {
  {
    AutosaveBoard f;
    f.roomAt = 6;
    f.Run({Key::Char(kEsc),          // the save fails
           Key::Char(kEnter),        // seen: the board stays
           Key::Char(kEsc),          // the question
           Key::Char(kEnter),        // "Nein, weiter bearbeiten"
           Key::Extended(kScanF10),  // saves
           Key::Char(kEsc)});        // saves again and steps out
    ASSERT_EQ(f.looks.size(), 8u);   // the last one as the level above waits for a key
    for (int i : {2, 3, 4, 5}) {
      EXPECT_EQ(f.looks[i].row24.substr(0, kBoardNotSaved.size()), kBoardNotSaved) << i;
      EXPECT_TRUE(f.looks[i].mailboxFile == *f.scene.files[0].before) << i;
      EXPECT_EQ(f.looks[i].workingFile[14], 'E') << i;  // the erase mark is still there
    }
    EXPECT_EQ(f.prompts[4].substr(0, kDropQuestion.size()), kDropQuestion);
    std::string saved = *f.scene.files[0].before;
    saved[14] = 'E';
    EXPECT_TRUE(f.dir.Read(f.listFile) == saved);
    EXPECT_EQ(f.p.app.board.depth(), 0);  // stepped out after the saves
  }
  {
    AutosaveBoard f;
    f.roomAt = 6;
    f.Run({Key::Char(kEsc), Key::Char(kEnter), Key::Char(kEsc), Key::Extended(kScanDown),
           Key::Char(kEnter)});  // "Ja, Änderungen verwerfen"
    ASSERT_EQ(f.looks.size(), 7u);
    EXPECT_EQ(f.p.app.board.depth(), 0);  // stepped out without saving
    EXPECT_TRUE(f.ListAsBefore());
    EXPECT_EQ(f.dir.Read(std::string(testing::kBoardDir) + testing::MailName(1)),
              testing::StaleMailFile(1));
  }
}

// Leaving the browser from its menu ("ESC  Ende", the last item) saves first; when that
// fails the browser stays open, and the second time the sysop is asked.
TEST(FullDisk, FailedAutosaveOnLeavingKeepsTheBrowserOpen) {
  AutosaveBoard f;
  const Key space = Key::Char(' '), up = Key::Extended(kScanUp), enter = Key::Char(kEnter);
  // From the first item round to the last, "Zurücknehmen", and one up to "ESC  Ende".
  f.Run({space, up, up, enter,  // "ESC  Ende": the save fails
         enter,                 // seen
         space, up, up, enter,  // the question
         Key::Extended(kScanDown), enter});
  ASSERT_EQ(f.looks.size(), 12u);
  EXPECT_EQ(f.looks[5].row24.substr(0, kBoardNotSaved.size()), kBoardNotSaved);
  EXPECT_EQ(f.looks[5].workingFile[14], 'E');
  EXPECT_EQ(f.prompts[10].substr(0, kDropQuestion.size()), kDropQuestion);
  EXPECT_TRUE(f.ListAsBefore());
  EXPECT_FALSE(f.dir.Exists("BOX/temp/dpkr2.tmp"));  // left: the work list is gone
  EXPECT_EQ(f.p.app.board.depth(), 0);
}

// F10 inside a trigger file that fails keeps the browser in the file with the sysop's
// edits and marks: he confirms the notice, and the next F10 writes them. (Reading the file
// again, as after a save, would have dropped them.)
TEST(FullDisk, FailedTriggerFileSaveKeepsTheEditsForTheNextSave) {
  TempDir dir;
  const std::string trigger = "Q1ABC/1000001 2000\r\nQ1ABC/1000002 10\r\n";
  dir.Write("MB/FWD/U_QB0BOX.QDV", trigger);
  const std::string rows = testing::MailRow("1000001", "Q1AAA", '>', "!0q", "Erste") +
                           testing::MailRow("1000002", "Q1BBB", '>', "!!+", "Zweite");
  dir.Write("MB/temp/dpkr2.tmp", rows);
  std::string links(64, '\0');
  testing::Place(links, 0, "1");
  testing::Place(links, 32, "2");
  dir.Write("MB/temp/dpkr4.tmp", links);

  Program p;
  testing::FaultArmed armed;
  ResetFileChanges();
  std::vector<Look> looks;
  p.console.onSave = FullAtFirstSave;
  p.console.beforeKey = [&] {
    looks.push_back({p.Row(24), dir.Read("MB/FWD/U_QB0BOX.QDV"), dir.Read("MB/temp/dpkr2.tmp")});
  };
  p.console.PressScan(kScanDown);
  p.console.PressScan(kScanInsert);  // marks the second row
  p.console.PressScan(kScanHome);
  p.console.PressScan(kScanDelete);  // erases the marked row
  p.console.PressScan(kScanF10);     // the disk is full
  p.console.Press(kEnter);           // seen
  p.console.PressScan(kScanF10);     // room again
  p.app.config.mailboxPath = "MB\\";
  p.app.mainMenuChoice = MainItem::kTriggers;
  BoardLevel& board = p.app.board;
  PlaceLevel(board, "MB\\FWD", "\\U_QB0BOX");
  ChangeFound(board, [](LevelFound& found) {
    found.triggerKind = "U";
    found.linkListOpen = true;
    found.triggerLines = {"Q1ABC/1000001 2000", "Q1ABC/1000002 10"};
    found.triggerRowLines = {0, 1};
  });
  EXPECT_EQ(BrowseMenuChoice(p.app), Next::RunMenuChoice);

  ASSERT_EQ(looks.size(), 7u);
  const std::string notice = "Speichern fehlgeschlagen: U_QB0BOX.QDV unver\x84ndert";
  for (int i : {5, 6}) {
    EXPECT_EQ(looks[i].row24.substr(0, notice.size()), notice) << i;
    EXPECT_EQ(looks[i].mailboxFile, trigger) << i;
    EXPECT_EQ(looks[i].workingFile.substr(128, 7), std::string(7, '\0')) << i;  // still erased
    EXPECT_EQ(looks[i].workingFile.substr(0, 128), rows.substr(0, 128)) << i;
  }
  EXPECT_EQ(p.Row(21).substr(0, 24), "Markiert: 1 ( 10 Bytes) ");        // the mark, too
  EXPECT_EQ(dir.Read("MB/FWD/U_QB0BOX.QDV"), "Q1ABC/1000001 2000\r\n");  // untouched, as it was
}

// Runs `operation` in a child process in which no file may grow to `limit` bytes or
// beyond once `limitNow` has been called: the kernel refuses such writes (EFBIG) as a full
// disk refuses them. Gives back what the operation returns.
std::string InChild(const std::function<std::string(const std::function<void()>&)>& operation,
                    rlim_t limit) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return "no pipe";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeEnds[0]);
    ::signal(SIGXFSZ, SIG_IGN);
    auto limitNow = [limit] {
      rlimit r{};
      ::getrlimit(RLIMIT_FSIZE, &r);
      r.rlim_cur = limit;
      ::setrlimit(RLIMIT_FSIZE, &r);
    };
    std::string result;
    try {
      result = operation(limitNow);
    } catch (...) {
      result = "exception";
    }
    const bool sent =
        ::write(pipeEnds[1], result.data(), result.size()) == static_cast<ssize_t>(result.size());
    ::_exit(sent ? 0 : 3);
  }
  ::close(pipeEnds[1]);
  std::string result;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) result.append(buffer, n);
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  return result;
}

std::string Screen(const VirtualConsole& console, const std::string& footer) {
  std::string text;
  for (int row = 1; row <= 25; ++row) text += console.screen().RowText(row) + "\n";
  return text + "footer: " + footer;
}

TEST(FullDisk, WorkingCopyThatDoesNotFitIsNotBrowsed) {
  TempDir dir;
  const Scene scene = testing::UserDatabaseSave(100);  // 51,200 bytes
  testing::WriteBefore(dir, scene);
  const std::string shown = InChild(
      [&](const std::function<void()>& limitNow) {
        TestApp t;
        limitNow();
        t.app.config.mailboxPath = "MB\\";
        t.app.mainMenuChoice = MainItem::kUsers;
        testing::RunFromChoice(t.app);
        return Screen(t.console, t.app.footerNotice);
      },
      20000);
  EXPECT_NE(shown.find("footer: Arbeitskopie konnte nicht angelegt werden."), std::string::npos)
      << shown;
  EXPECT_TRUE(dir.Read("MB/users.qdv") == *scene.files[0].before);
  EXPECT_EQ(testing::StrayFiles(dir, scene, false), std::vector<std::string>{});
}

TEST(FullDisk, MailListThatDoesNotFitStaysAsItWas) {
  TempDir dir;
  const Scene scene = testing::MailListSave(40);  // LIST.QDV of 5,120 bytes
  testing::WriteBefore(dir, scene);
  const std::string shown = InChild(
      [&](const std::function<void()>& limitNow) {
        Program p;
        p.console.onSave = [&](int) { limitNow(); };
        p.console.PressScan(kScanDelete);
        p.console.PressScan(kScanF10);
        testing::EnterBoard(p.app);
        testing::RunFromChoice(p.app);
        return Screen(p.console, p.app.footerNotice);
      },
      4096);
  EXPECT_NE(shown.find("Speichern fehlgeschlagen: nicht alle Dateien des Boards geschrieben"),
            std::string::npos)
      << shown;
  for (const testing::TrackedFile& f : scene.files) {
    EXPECT_TRUE(dir.Read(f.path) == *f.before) << f.path << " changed";
  }
  EXPECT_EQ(testing::StrayFiles(dir, scene, false), std::vector<std::string>{});
}

// The list's append stops half-way through the new line: the line must not stay, nor the
// mail file without its line; a line the mailbox appended right before stays. A line the
// mailbox appends after the half line (before the tool can take it back) keeps the half
// line, and the mail file it may name, and the sysop is told.
TEST(FullDisk, ImportWhoseListEntryDoesNotFitLeavesTheBoardAsItWas) {
  const std::string mailboxLine = testing::BoardMail(65, '>').Bytes();
  enum When { kNever, kBefore, kAfter };
  for (const When when : {kNever, kBefore, kAfter}) {
    TempDir dir;
    const Scene scene = testing::MailListSave(64);  // LIST.QDV of 8,192 bytes
    const std::string list = scene.files[0].path;
    testing::WriteBefore(dir, scene);
    dir.Write("a.txt", "x");
    const auto import = [&](TestApp& t) {
      t.console.PressScan(kScanF5);
      t.console.PressScan(kScanDown);
      t.console.PressScan(kScanDown);
      t.console.Press(kEnter);  // ASCII
      t.console.Type("a.txt");
      t.console.Press(kEnter);
      t.app.init.myCall = "DL1ABC";
      testing::EnterBoard(t.app);
      testing::RunFromChoice(t.app);
    };
    // The write of the list's line: the change before the first at which the list has grown.
    const std::string changes = InChild(
        [&](const std::function<void()>&) {
          TempDir trial;
          testing::WriteBefore(trial, scene);
          trial.Write("a.txt", "x");
          TestApp t;
          ResetFileChanges();
          std::int64_t grownAt = 0;
          RunBeforeFileChanges([&](std::int64_t n) {
            if (grownAt == 0 && trial.Read(list) != *scene.files[0].before) grownAt = n;
          });
          import(t);
          ResetFileChanges();
          return std::to_string(grownAt - 1);
        },
        RLIM_INFINITY);
    const std::int64_t listWrite = std::stoll(changes);
    const std::string shown = InChild(
        [&](const std::function<void()>&) {
          TestApp t;
          // Room for 64 bytes of the tool's line, after the mailbox's when that comes first.
          testing::FileSizeLimit full(8192 + (when == kBefore ? mailboxLine.size() : 0) + 64);
          ResetFileChanges();
          RunBeforeFileChanges([&](std::int64_t n) {
            if ((when == kBefore && n == listWrite) || (when == kAfter && n == listWrite + 1))
              full.Unlimited([&] { return testing::AppendBytes(dir.Host(list), mailboxLine); });
          });
          import(t);
          return Screen(t.console, t.app.footerNotice);
        },
        RLIM_INFINITY);
    const std::string said = when == kAfter
                                 ? "Schreibfehler, Listeneintrag nur zum Teil geschrieben"
                                 : "Schreibfehler, nichts importiert!";
    EXPECT_NE(shown.find(said), std::string::npos) << shown;
    for (const testing::TrackedFile& f : scene.files) {
      if (f.path == list && when == kAfter) continue;
      const std::string expected =
          *f.before + (when == kBefore && f.path == list ? mailboxLine : "");
      EXPECT_TRUE(dir.Read(f.path) == expected) << f.path << " changed, " << when;
    }
    Scene withSource = scene;
    withSource.workingFiles.push_back(R"(a\.txt|import\.tmp)");
    const std::vector<std::string> stray = testing::StrayFiles(dir, withSource, false);
    if (when != kAfter) {
      EXPECT_EQ(stray, std::vector<std::string>{});
      continue;
    }
    const std::string after = dir.Read(list);
    ASSERT_EQ(after.size(), 8192u + 64 + mailboxLine.size());
    EXPECT_TRUE(after.starts_with(*scene.files[0].before));
    EXPECT_TRUE(after.ends_with(mailboxLine));
    EXPECT_EQ(stray.size(), 1u);  // the new mail's file, which the half line may name
  }
}

TEST(FullDisk, SortWhoseResultDoesNotFitLeavesTheFile) {
  TempDir dir;
  const Scene scene = testing::RecordSort(100);
  testing::WriteBefore(dir, scene);
  const std::string shown = InChild(
      [&](const std::function<void()>& limitNow) {
        TestApp t;
        limitNow();
        SortRecords(t.app.console, t.app.footerNotice, "USERS.QDV", 512);
        return Screen(t.console, t.app.footerNotice);
      },
      20000);
  EXPECT_NE(shown.find("footer: Datei nicht gefunden."), std::string::npos) << shown;
  EXPECT_TRUE(dir.Read("USERS.QDV") == *scene.files[0].before);
}

}  // namespace
}  // namespace dk
