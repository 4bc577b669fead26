// The versions F10 keeps of a trigger file, the lines a forward notes, and `undo` taking
// either back as a merge with what the forwarder wrote since: real files in a temporary
// mailbox, the browser on the virtual console, the test playing the forwarder between keys
// and during the undo.
#include "boards/trigger_undo.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/undo_command.h"
#include "mailops/board_fixture.h"
#include "mailops/forward_mail.h"
#include "platform/fault_injection.h"
#include "platform/keys.h"
#include "platform/lock_file.h"
#include "platform/text_output.h"
#include "support/fault_sweep.h"
#include "support/live_trigger.h"
#include "support/mailbox_writes.h"

namespace dk {
namespace {

namespace fs = std::filesystem;
using testing::LineOf;
using testing::LiveTrigger;

constexpr const char* kEntry = "00000001.FWD+U_QB0BOX.QDV";
constexpr const char* kConfig = "QDVPATH BOX\\\r\nEDITOR  vi\r\nDOS     1 \r\nSAVE    0 \r\n";

// The lines as a trigger file holds them, each with its CR LF.
std::string File(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Mail i's line with another size, as the sysop's F4 edit of its row writes it.
std::string Resized(int i) {
  return "QA1AAA/" + std::to_string(1000000 + i) + " 196";
}

struct CommandEnd {
  int status = -1;
  std::string out;
  std::string err;
};

CommandEnd Undo(std::vector<std::string> args) {
  args.insert(args.begin(), "undo");
  StringOutput out;
  StringOutput err;
  const int status = RunUndoCommand(ParseCommandLine(args), out, err);
  return {status, out.text(), err.text()};
}

std::vector<std::string> StoreEntries(const testing::TempDir& dir, const std::string& store) {
  std::vector<std::string> names;
  if (!fs::is_directory(dir.Host(store))) return names;
  for (const auto& e : fs::directory_iterator(dir.Host(store)))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The trigger file with the lines of mails 1 to 4; the sysop changes the size of mail 1's
// and mail 3's rows and deletes mail 2's, and saves.
struct SavedTrigger : LiveTrigger {
  SavedTrigger() : LiveTrigger(4) {
    dir.Write("DPKR.CFG", kConfig);
    SetSize(1, "!!\xE5");  // 196 bytes
    SetSize(3, "!!\xE5");
    t.console.PressScan(kScanDown);
    t.console.PressScan(kScanDelete);
    EXPECT_EQ(Run(), std::nullopt);
    t.console.PressScan(kScanF10);
    EXPECT_EQ(Run(), Next::RunMenuChoice);
    EXPECT_EQ(dir.Read(file), File({Resized(1), Resized(3), LineOf(4)}));
  }
  std::vector<std::string> Entries() const { return StoreEntries(dir, "BOX/.dkundo"); }
  // "Zurücknehmen", the last item of the trigger file's function menu.
  void ChooseUndo() {
    t.console.Press(' ');
    t.console.PressScan(kScanUp);  // round to the last item
    t.console.Press(kEnter);
  }
};

// The undo planned on lines alone: what comes back where, what stays, what is a conflict.
TEST(TriggerUndo, PlanPutsLinesBackAroundTheForwardersWrites) {
  using K = TriggerEditKind;
  struct Case {
    const char* what;
    std::vector<std::string> version;
    std::vector<TriggerEdit> edits;
    std::vector<std::string> now;
    bool takeConflicts;
    std::vector<std::string> undone;
    std::vector<std::size_t> conflicts;
  } cases[] = {
      {"the second of two equal lines comes back as the second",
       {"A/1 1", "A/1 1", "B/2 2"},
       {{K::kRemoved, 1, "A/1 1"}},
       {"A/1 1", "B/2 2", "C/3 3"},
       false,
       {"A/1 1", "A/1 1", "B/2 2", "C/3 3"},
       {}},
      {"a last line taken out comes back at the end, after lines queued since",
       {"A/1 1", "B/2 2"},
       {{K::kRemoved, 1, "B/2 2"}},
       {"A/1 1", "C/3 3"},
       false,
       {"A/1 1", "C/3 3", "B/2 2"},
       {}},
      {"a line taken out whose mail the forwarder queued anew is a conflict",
       {"A/1 1", "B/2 2"},
       {{K::kRemoved, 0, "A/1 1"}},
       {"B/2 2", "A/1 1 QB1BOX"},
       false,
       {"B/2 2", "A/1 1 QB1BOX"},
       {1}},
      {"... and taken, the old line takes the forwarder's place",
       {"A/1 1", "B/2 2"},
       {{K::kRemoved, 0, "A/1 1"}},
       {"B/2 2", "A/1 1 QB1BOX"},
       true,
       {"B/2 2", "A/1 1"},
       {1}},
      {"a forwarded line goes where it stands",
       {},
       {{K::kAdded, 0, "X/9 9"}},
       {"P/1 1", "X/9 9", "Q/2 2"},
       false,
       {"P/1 1", "Q/2 2"},
       {}},
      {"a changed line the forwarder took out stays out",
       {"A/1 1", "B/2 2"},
       {{K::kChanged, 0, "A/1 7"}},
       {"B/2 2"},
       false,
       {"B/2 2"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TriggerManifest m;
    m.file = "FWD+U_QB0BOX.QDV";
    m.edits = c.edits;
    const TriggerUndoPlan plan = PlanTriggerUndo(m, c.version, c.now, c.takeConflicts);
    ASSERT_TRUE(plan.fits);
    EXPECT_EQ(plan.lines, c.undone);
    EXPECT_EQ(plan.conflicts, c.conflicts);
  }
  // A manifest whose line taken out is not the version's is refused whole.
  TriggerManifest damaged;
  damaged.edits = {{K::kRemoved, 0, "Z/1 1"}};
  EXPECT_FALSE(PlanTriggerUndo(damaged, {"A/1 1"}, {"A/1 1"}, false).fits);
}

// Del on every row and F10 delete the trigger file, its version kept all the same; the undo
// makes it anew, and taking that back deletes it again.
TEST(TriggerUndo, ASaveThatDeletedTheFileIsTakenBack) {
  LiveTrigger f;
  f.dir.Write("DPKR.CFG", kConfig);
  for (int row = 0; row < 3; ++row) {
    f.t.console.PressScan(kScanInsert);
  }
  f.t.console.PressScan(kScanDelete);
  f.t.console.PressScan(kScanF10);
  EXPECT_EQ(f.Run(), Next::RunMenuChoice);
  ASSERT_FALSE(fs::exists(f.dir.Host(f.file)));
  ASSERT_EQ(StoreEntries(f.dir, "BOX/.dkundo"), std::vector<std::string>{kEntry});
  EXPECT_EQ(Undo({}).status, 0);
  EXPECT_EQ(f.dir.Read(f.file), File({LineOf(1), LineOf(2), LineOf(3)}));
  const CommandEnd redo = Undo({});
  EXPECT_EQ(redo.status, 0) << redo.err;
  EXPECT_FALSE(fs::exists(f.dir.Host(f.file)));
}

// F10 keeps the file it replaces as a second name of its inode, with the lines the save
// changed and took out; the save's last look does not take that link for a write of the
// forwarder's (it would merge again and again and fail). With nothing to save, no version.
TEST(TriggerUndo, SaveKeepsTheReplacedFileAndPassesItsLastLook) {
  SavedTrigger f;
  ASSERT_EQ(f.Entries(), std::vector<std::string>{kEntry});
  const std::string version = std::string("BOX/.dkundo/") + kEntry + "/version";
  EXPECT_EQ(f.dir.Read(version), File({LineOf(1), LineOf(2), LineOf(3), LineOf(4)}));
  struct stat kept;
  ASSERT_EQ(::stat(f.dir.Host(version).c_str(), &kept), 0);
  EXPECT_EQ(kept.st_nlink, 1u);
  EXPECT_EQ(f.state.savedNotice().find("Version"), std::string::npos) << f.state.savedNotice();

  const CommandEnd list = Undo({"--list"});
  EXPECT_EQ(list.status, 0);
  EXPECT_NE(list.out.find("1  "), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("FWD\\U_QB0BOX.QDV  F10: 2 Zeilen ge\x84ndert, 1 gel\x94scht"),
            std::string::npos)
      << list.out;

  f.Reopen();
  f.t.console.PressScan(kScanF10);
  EXPECT_EQ(f.Run(), Next::RunMenuChoice);
  EXPECT_EQ(f.state.savedNotice(), "Nichts zu speichern");
  EXPECT_EQ(f.Entries(), std::vector<std::string>{kEntry});
}

// Autosave on the way out of the trigger file keeps its version as F10 does.
TEST(TriggerUndo, AnAutosaveOnTheWayOutKeepsItsVersion) {
  LiveTrigger f;
  f.app.config.autosave = 1;
  f.t.console.PressScan(kScanDelete);
  f.t.console.Press(kEsc);
  EXPECT_EQ(f.Run(), Next::RunMenuChoice);
  EXPECT_EQ(f.dir.Read(f.file), File({LineOf(2), LineOf(3)}));
  ASSERT_EQ(StoreEntries(f.dir, "BOX/.dkundo"), std::vector<std::string>{kEntry});
  EXPECT_EQ(f.dir.Read(std::string("BOX/.dkundo/") + kEntry + "/version"),
            File({LineOf(1), LineOf(2), LineOf(3)}));
}

// The forwarder queues mail 4 before F10: the save merges, and its version is the file as the
// forwarder left it, so the undo brings mail 2's line back and keeps mail 4's.
TEST(TriggerUndo, AMergedSaveKeepsTheFileItReplaced) {
  LiveTrigger f;
  f.dir.Write("DPKR.CFG", kConfig);
  f.t.console.PressScan(kScanDown);
  f.t.console.PressScan(kScanDelete);
  EXPECT_EQ(f.Run(), std::nullopt);
  ASSERT_TRUE(testing::AppendBytes(f.dir.Host(f.file), LineOf(4) + "\r\n"));
  f.t.console.PressScan(kScanF10);
  EXPECT_EQ(f.Run(), Next::RunMenuChoice);
  EXPECT_EQ(f.dir.Read(f.file), File({LineOf(1), LineOf(3), LineOf(4)}));
  const std::string all = File({LineOf(1), LineOf(2), LineOf(3), LineOf(4)});
  EXPECT_EQ(f.dir.Read(std::string("BOX/.dkundo/") + kEntry + "/version"), all);
  EXPECT_EQ(Undo({}).status, 0);
  EXPECT_EQ(f.dir.Read(f.file), all);
}

// The version is the very inode the save replaced: no byte copied.
TEST(TriggerUndo, TheVersionIsTheReplacedInode) {
  LiveTrigger f(4);
  struct stat old;
  ASSERT_EQ(::stat(f.dir.Host(f.file).c_str(), &old), 0);
  f.t.console.PressScan(kScanDelete);
  f.t.console.PressScan(kScanF10);
  EXPECT_EQ(f.Run(), Next::RunMenuChoice);
  struct stat kept;
  ASSERT_EQ(::stat(f.dir.Host(std::string("BOX/.dkundo/") + kEntry + "/version").c_str(), &kept),
            0);
  EXPECT_EQ(kept.st_ino, old.st_ino);
}

// The forwarder sends mail 1 (its changed line goes) and queues mail 5 after the save: the
// undo brings mail 2's line back before mail 3's, mail 3's old size back, leaves mail 1's
// line out and mail 5's at the end. The undo is kept itself and taken back in turn.
TEST(TriggerUndo, UndoMergesWithTheForwardersWritesAndCanBeUndoneItself) {
  SavedTrigger f;
  f.dir.Write(f.file, File({Resized(3), LineOf(4), LineOf(5)}));

  const CommandEnd undo = Undo({});
  EXPECT_EQ(undo.status, 0) << undo.err;
  EXPECT_NE(undo.out.find("Zur\x81\x63kgenommen: "), std::string::npos) << undo.out;
  EXPECT_NE(undo.out.find("(2 Zeilen)"), std::string::npos) << undo.out;
  EXPECT_EQ(f.dir.Read(f.file), File({LineOf(2), LineOf(3), LineOf(4), LineOf(5)}));
  ASSERT_EQ(f.Entries().size(), 2u);

  const CommandEnd list = Undo({"--list"});
  EXPECT_NE(list.out.find("1  "), std::string::npos);
  EXPECT_NE(list.out.find("FWD\\U_QB0BOX.QDV  Zur\x81\x63knahme: 2 Zeilen zur\x81\x63kgesetzt"),
            std::string::npos)
      << list.out;

  // The forwarder queues mail 6 meanwhile; taking the undo back keeps it.
  ASSERT_TRUE(testing::AppendBytes(f.dir.Host(f.file), LineOf(6) + "\r\n"));
  const CommandEnd redo = Undo({"1"});
  EXPECT_EQ(redo.status, 0) << redo.err;
  EXPECT_EQ(f.dir.Read(f.file), File({Resized(3), LineOf(4), LineOf(5), LineOf(6)}));
}

// The forwarder rewrote mail 3's line since the save: both changed it. The command line
// leaves the forwarder's line, names it and exits 1; the rest is taken back.
TEST(TriggerUndo, CommandLeavesALineTheForwarderRewroteAndExitsOne) {
  SavedTrigger f;
  const std::string forwarders = Resized(3) + " QB1BOX";
  f.dir.Write(f.file, File({Resized(1), forwarders, LineOf(4)}));
  const CommandEnd undo = Undo({});
  EXPECT_EQ(undo.status, 1);
  EXPECT_NE(undo.err.find("seither vom Forwarder ge\x84ndert, nicht zur\x81\x63kgenommen: "
                          "QA1AAA/1000003"),
            std::string::npos)
      << undo.err;
  EXPECT_EQ(f.dir.Read(f.file), File({LineOf(1), LineOf(2), forwarders, LineOf(4)}));
}

// Another DepotKeeper holds the trigger file (its screen has it open): undo refuses with 2 and
// leaves the file.
TEST(TriggerUndo, CommandRefusesWhileAnotherHoldsTheFile) {
  SavedTrigger f;
  FileLock screens;
  ASSERT_TRUE(screens.Take("BOX\\FWD\\U_QB0BOX.QDV", nullptr));
  const CommandEnd undo = Undo({});
  EXPECT_EQ(undo.status, 2) << undo.err;
  EXPECT_EQ(f.dir.Read(f.file), File({Resized(1), Resized(3), LineOf(4)}));
}

// The same conflict in the screen: asked as F10 asks; "Fassung der Mailbox" keeps the
// forwarder's line, "Meine Fassung" puts the old one in its place.
TEST(TriggerUndo, TheMenuItemAsksAboutALineTheForwarderRewrote) {
  for (const bool mine : {false, true}) {
    SCOPED_TRACE(mine ? "Meine Fassung" : "Fassung der Mailbox");
    SavedTrigger f;
    const std::string forwarders = Resized(3) + " QB1BOX";
    f.dir.Write(f.file, File({Resized(1), forwarders, LineOf(4)}));
    f.Reopen();
    f.ChooseUndo();
    int questions = 0;
    std::string named;
    f.t.console.Meanwhile([&] {
      if (f.t.Row(21).find("auch von der Mailbox") == std::string::npos) return;
      ++questions;
      named = f.t.Row(22);
      if (!mine) f.t.console.PressScan(kScanDown);
      f.t.console.Press(kEnter);
    });
    EXPECT_EQ(f.Run(), Next::RunMenuChoice);
    EXPECT_EQ(questions, 1);
    EXPECT_NE(named.find("QA1AAA/1000003"), std::string::npos) << named;
    EXPECT_EQ(f.dir.Read(f.file),
              File({LineOf(1), LineOf(2), mine ? LineOf(3) : forwarders, LineOf(4)}));
    EXPECT_NE(f.state.savedNotice().find(
                  "Zur\x81\x63kgenommen: F10: 2 Zeilen ge\x84ndert, 1 gel\x94scht"),
              std::string::npos)
        << f.state.savedNotice();
  }
}

// With a row changed and not saved, the menu item refuses: the save would write the row
// over the line taken back.
TEST(TriggerUndo, TheMenuItemWaitsForUnsavedChanges) {
  SavedTrigger f;
  f.Reopen();
  f.SetSize(2, "!!\xE5");
  f.ChooseUndo();
  EXPECT_EQ(f.Run(), std::nullopt);
  EXPECT_NE(f.t.Row(24).find("Erst speichern: ungespeicherte \x8Enderungen"), std::string::npos)
      << f.t.Row(24);
  EXPECT_EQ(f.dir.Read(f.file), File({Resized(1), Resized(3), LineOf(4)}));
}

// The forwarder appends a line right before the undo's rename: the last look sees it, the
// undo is made again on the file as it is then, and the line stays.
TEST(TriggerUndo, AWriteOfTheForwarderDuringTheUndoIsKept) {
  SavedTrigger f;
  int writes = 0;
  CommandEnd undo;
  {
    testing::FaultArmed armed;
    RunBeforeFileChanges([&](std::int64_t) {
      for (const auto& e : fs::directory_iterator(f.dir.Host("BOX/FWD"))) {
        if (writes == 0 && e.path().filename().string().starts_with(".U_QB0BOX.QDV.dk")) {
          ++writes;
          ASSERT_TRUE(testing::AppendBytes(f.dir.Host(f.file), LineOf(5) + "\r\n"));
        }
      }
    });
    undo = Undo({});
  }
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(undo.status, 0) << undo.err;
  EXPECT_EQ(f.dir.Read(f.file), File({LineOf(1), LineOf(2), LineOf(3), LineOf(4), LineOf(5)}));
}

// A disk that is full for a moment at any step of the save: the trigger file is old or new,
// never mixed; no half entry stays in the store; where the moment hits the version, the save
// goes through without it and says so.
TEST(TriggerUndo, AVersionThatCannotBeKeptDoesNotStopTheSave) {
  const std::string old = File({LineOf(1), LineOf(2), LineOf(3)});
  const std::string saved = File({LineOf(2), LineOf(3)});
  std::int64_t total = 0;
  {
    LiveTrigger f;
    f.t.console.PressScan(kScanDelete);
    f.t.console.PressScan(kScanF10);
    testing::FaultArmed armed;
    ResetFileChanges();
    EXPECT_EQ(f.Run(), Next::RunMenuChoice);
    total = FileChangesCounted();
  }
  constexpr std::int64_t kFullFor = 3;
  int savedWithoutVersion = 0;
  for (std::int64_t k = 1; k <= total; ++k) {
    LiveTrigger f;
    f.t.console.PressScan(kScanDelete);
    f.t.console.PressScan(kScanF10);
    f.t.console.Press('x');  // for a message that waits for a key
    {
      testing::FaultArmed armed;
      ResetFileChanges();
      RunBeforeFileChanges([k](std::int64_t change) {
        if (change == k) FailWritesFromFileChange(k);
        if (change == k + kFullFor) FailWritesFromFileChange(INT64_MAX);
      });
      (void)f.Run();
    }
    const std::string now = f.dir.Read(f.file);
    EXPECT_TRUE(now == old || now == saved) << "from change " << k;
    const std::vector<std::string> entries = StoreEntries(f.dir, "BOX/.dkundo");
    for (const std::string& e : entries) EXPECT_FALSE(e.ends_with(".new")) << "from change " << k;
    if (now == saved && entries.empty()) {
      ++savedWithoutVersion;
      EXPECT_NE(f.state.savedNotice().find("keine Version behalten"), std::string::npos)
          << "from change " << k << ": " << f.state.savedNotice();
    }
  }
  EXPECT_GT(savedWithoutVersion, 0);
}

// The forwarder as a child process queueing mail after mail (open by name, append, close),
// and making an append again where the tool's rename came right after it and the line is
// not in the new file (the one moment no last look can cover). Ends when the parent closes
// the pipe; exits with how many lines it queued.
[[noreturn]] void QueueMails(const std::string& trigger, int stopIn) {
  int queued = 0;
  char byte = 0;
  while (::read(stopIn, &byte, 1) != 0 && queued < 250) {
    const std::string line = LineOf(2000000 + queued) + "\r\n";
    const int fd = ::open(trigger.c_str(), O_WRONLY | O_APPEND);
    struct stat wentTo {};
    if (fd < 0 || ::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size()) ||
        ::fstat(fd, &wentTo) != 0 || ::close(fd) != 0)
      ::_exit(255);
    ++queued;
    ::usleep(1000);
    struct stat now {};
    if (::stat(trigger.c_str(), &now) == 0 && now.st_ino != wentTo.st_ino) {
      std::string text(1 << 16, '\0');
      const int in = ::open(trigger.c_str(), O_RDONLY);
      const ssize_t n = in < 0 ? 0 : ::read(in, text.data(), text.size());
      if (in >= 0) ::close(in);
      if (std::string_view(text.data(), n > 0 ? n : 0).find(line) == std::string_view::npos) {
        const int again = ::open(trigger.c_str(), O_WRONLY | O_APPEND);
        if (again < 0 || ::write(again, line.data(), line.size()) < 0) ::_exit(255);
        ::close(again);
      }
    }
    // A forwarder writes now and then, not without pause: an undo that meets a write at
    // each of its tries gives up ("ändert sich laufend").
    ::usleep(60000);
  }
  ::_exit(queued);
}

// The save taken back, the undo taken back, and so on, while the forwarder queues mail: no
// line it queued is lost or doubled, and the sysop's lines are as the last undo left them.
TEST(TriggerUndo, UndoesWhileTheForwarderQueuesLoseNoLine) {
  SavedTrigger f;
  int stop[2];
  ASSERT_EQ(::pipe(stop), 0);
  ASSERT_EQ(::fcntl(stop[0], F_SETFL, O_NONBLOCK), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(stop[1]);
    QueueMails(f.dir.Host(f.file), stop[0]);
  }
  ::close(stop[0]);
  constexpr int kUndos = 6;
  for (int i = 0; i < kUndos; ++i) {
    // On a loaded machine an undo may meet a write at each of its tries and give up, the
    // file as it was; the sysop then runs it again.
    CommandEnd undo;
    for (int run = 0; run < 10 && undo.status != 0; ++run) {
      undo = Undo({});
      if (undo.status != 0) {
        ASSERT_NE(undo.err.find("ndert sich laufend"), std::string::npos) << undo.err;
      }
    }
    EXPECT_EQ(undo.status, 0) << "undo " << i << ": " << undo.err;
    ::usleep(40000);
  }
  ::close(stop[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  const int queued = WEXITSTATUS(status);
  ASSERT_NE(queued, 255);
  EXPECT_GT(queued, 2) << "the forwarder wrote too little to meet the undos";
  std::vector<std::string> sysops;
  std::vector<std::string> forwarders;
  const std::string now = f.dir.Read(f.file);
  for (std::size_t at = 0; at < now.size();) {
    const std::size_t end = now.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    const std::string line = now.substr(at, end - at);
    (line.starts_with("QA1AAA/3") ? forwarders : sysops).push_back(line);
    at = end + 2;
  }
  EXPECT_EQ(sysops, (std::vector<std::string>{Resized(1), Resized(3), LineOf(4)}));
  std::vector<std::string> expected;
  for (int k = 0; k < queued; ++k) expected.push_back(LineOf(2000000 + k));
  EXPECT_EQ(forwarders, expected);
}

// F9 in a board notes the line it appended; undo takes that line out again and leaves the
// forwarder's lines. When the forwarder has sent the mail already, there is nothing to do.
TEST(TriggerUndo, AForwardIsTakenBackByItsLine) {
  for (const bool sent : {false, true}) {
    SCOPED_TRACE(sent ? "sent meanwhile" : "still queued");
    testing::BoardFixture f;
    f.dir.Write("DPKR.CFG", "QDVPATH box\\\r\nEDITOR  vi\r\nDOS     1 \r\nSAVE    0 \r\n");
    f.dir.Write("box/fwd.qdv", "DB0ABC\r\n");
    f.dir.Write("box/fwd/u_DB0ABC.qdv", "TEST/6CL0A29 100\r\n");
    f.ShowBoard(
        {testing::ListLine{.fileName = "6CL0A30", .size = testing::SizeChars(1234)}.Bytes()});
    f.Select(1);
    f.t.console.Type("DB0ABC");
    f.t.console.Press(kEnter);
    ForwardMail(f.state.console, f.state.config, f.state.remembered, f.state);
    ASSERT_EQ(f.dir.Read("box/fwd/u_DB0ABC.qdv"), "TEST/6CL0A29 100\r\nTEST/6CL0A30 1234\r\n");
    EXPECT_EQ(f.state.infoNotice, "Triggerdatei u_DB0ABC.qdv geschrieben: TEST/6CL0A30 1234");
    const std::string forwarders =
        sent ? "TEST/6CL0A31 7\r\n" : "TEST/6CL0A29 100\r\nTEST/6CL0A30 1234\r\nTEST/6CL0A31 7\r\n";
    f.dir.Write("box/fwd/u_DB0ABC.qdv", forwarders);

    const CommandEnd list = Undo({"--list"});
    EXPECT_NE(list.out.find("FWD\\U_DB0ABC.QDV  F9: Zeile angef\x81gt: TEST/6CL0A30 1234"),
              std::string::npos)
        << list.out;
    const CommandEnd undo = Undo({});
    EXPECT_EQ(undo.status, 0) << undo.err;
    if (sent) {
      EXPECT_NE(undo.out.find("Nichts zu tun: "), std::string::npos) << undo.out;
      EXPECT_EQ(f.dir.Read("box/fwd/u_DB0ABC.qdv"), forwarders);
    } else {
      EXPECT_EQ(f.dir.Read("box/fwd/u_DB0ABC.qdv"), "TEST/6CL0A29 100\r\nTEST/6CL0A31 7\r\n");
      // Taken back in turn, the line comes back where it stood.
      EXPECT_EQ(Undo({}).status, 0);
      EXPECT_EQ(f.dir.Read("box/fwd/u_DB0ABC.qdv"), forwarders);
    }
  }
}

// A forward whose line the store cannot note (a file stands at the store's name) is written
// all the same, and the footer says that no version was kept.
TEST(TriggerUndo, AForwardThatCannotBeNotedIsWrittenAndTold) {
  testing::BoardFixture f;
  f.dir.Write("box/fwd.qdv", "DB0ABC\r\n");
  f.dir.Write("box/.dkundo", "");
  f.ShowBoard({testing::ListLine{.fileName = "6CL0A30", .size = testing::SizeChars(1234)}.Bytes()});
  f.Select(1);
  f.t.console.Type("DB0ABC");
  f.t.console.Press(kEnter);
  ForwardMail(f.state.console, f.state.config, f.state.remembered, f.state);
  EXPECT_EQ(f.dir.Read("box/fwd/u_DB0ABC.qdv"), "TEST/6CL0A30 1234\r\n");
  EXPECT_EQ(f.state.infoNotice,
            "Triggerdatei u_DB0ABC.qdv geschrieben: TEST/6CL0A30 1234; keine Version behalten "
            "(box\\.dkundo: ist kein Verzeichnis)");
}

}  // namespace
}  // namespace dk
