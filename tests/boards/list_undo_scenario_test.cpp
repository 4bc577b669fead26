// F10 in a board keeps the list it replaces and the mail files whose headers it rewrote in
// the undo store, and `undo` (the screen's "Zurücknehmen", the command, the binary) takes
// the save back as a merge with what the mailbox wrote since: a real board in a temporary
// mailbox, the screen on the virtual console, the test playing the mailbox between runs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/main_screen.h"
#include "app/undo_command.h"
#include "boards/list_undo.h"
#include "mailops/import_undo.h"
#include "platform/fault_injection.h"
#include "platform/keys.h"
#include "platform/temporary_names.h"
#include "platform/text_output.h"
#include "platform/undo_store.h"
#include "support/board_tree.h"
#include "support/fault_sweep.h"
#include "support/mailbox_writes.h"
#include "support/purge_keys.h"
#include "support/run_binary.h"
#include "support/sound_mailbox.h"

namespace dk {
namespace {

namespace fs = std::filesystem;
using testing::BoardTree;
using testing::ListLine;

constexpr const char* kBoard = "BOX/USER/DL1ABC/";
constexpr const char* kEntry = "BOX/.dkundo/00000001.U+DL1ABC+LIST.QDV/";

ListLine MailNo(int i, char state = '>') {
  ListLine m;
  m.fileName = std::to_string(1000000 + i);
  m.bid = m.fileName + "DB0XY";
  m.state = state;
  m.title = "Betreff " + std::to_string(i);
  return m;
}

ListLine Retitled(int i, const std::string& title, char state = '>') {
  ListLine m = MailNo(i, state);
  m.title = title;
  return m;
}

// A header line other than the one the list makes: a save that changes the mail's line
// rewrites it.
std::string MailFileOf(int i) {
  return "DL2XYZ < DL1ABC ~~ @DB0XYZ.#NRW.DEU.EU\r\nZeile 2\r\nZeile 3\r\nBetreff " +
         std::to_string(i) + "\r\nText " + std::to_string(i) + "\r\n";
}

std::string MailName(int i) {
  return std::to_string(1000000 + i);
}

ino_t InodeOf(const std::string& hostPath) {
  struct stat st {};
  EXPECT_EQ(::stat(hostPath.c_str(), &st), 0) << hostPath;
  return st.st_ino;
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

// The user board DL1ABC with mails 1 to 5 in a mailbox whose DPKR.CFG and init.qdv the
// command line reads as the screen does.
struct UndoBoard : BoardTree {
  UndoBoard() {
    dir.Write("DPKR.CFG", testing::kSoundConfig);
    dir.Write("BOX/init.qdv", testing::kSoundInit);
    std::vector<ListLine> mails;
    for (int i = 1; i <= 5; ++i) {
      mails.push_back(MailNo(i));
      dir.Write(kBoard + MailName(i), MailFileOf(i));
    }
    dir.Write(std::string(kBoard) + "LIST.QDV", Lines(mails));
  }
  std::string List() const { return dir.Read(std::string(kBoard) + "LIST.QDV"); }
  std::string Mail(int i) const { return dir.Read(kBoard + MailName(i)); }
  std::string Host(const std::string& name) const { return dir.Host(kBoard + name); }
};

// The main loop from the user mail tree on, into its first board, the keys queued in `t`
// there, until they are used up.
void RunInBoard(testing::TestApp& t) {
  t.app.config.mailboxPath = "BOX\\";
  t.app.init.userPath = "BOX\\USER";
  t.app.init.infoPath = "BOX\\INFO";
  t.app.mainMenuChoice = MainItem::kUserMail;
  Next next = Next::RunMenuChoice;
  try {
    while (next != Next::Exit)
      next = next == Next::MainScreen ? MainScreen(t.app) : RunMenuChoice(t.app);
  } catch (const ScriptUsedUp&) {
  }
}

// Into the board, mails 2 and 4 erased and F10.
void EraseTwoAndSave(VirtualConsole& keys) {
  keys.Press(kEnter);
  keys.PressScan(kScanDown);
  keys.PressScan(kScanDelete);
  keys.PressScan(kScanDown);
  keys.PressScan(kScanDown);
  keys.PressScan(kScanDelete);
  keys.PressScan(kScanF10);
}

// Into the board, and "Zurücknehmen", the last item of the mail-list menu.
void ChooseUndo(VirtualConsole& keys) {
  keys.Press(kEnter);
  keys.Press(' ');
  keys.PressScan(kScanUp);
  keys.Press(kEnter);
}

// A program of its own erases mails 2 and 4 and saves.
void SaveErasingTwo() {
  testing::TestApp t;
  EraseTwoAndSave(t.console);
  RunInBoard(t);
  EXPECT_EQ(t.Row(24).find("bernommen"), std::string::npos) << t.Row(24);
}

std::string Saved() {
  return BoardTree::Lines({MailNo(1), MailNo(2, 'E'), MailNo(3), MailNo(4, 'E'), MailNo(5)});
}

std::string Original() {
  return BoardTree::Lines({MailNo(1), MailNo(2), MailNo(3), MailNo(4), MailNo(5)});
}

std::vector<std::string> StoreEntries(const testing::TempDir& dir) {
  std::vector<std::string> names;
  if (!fs::is_directory(dir.Host("BOX/.dkundo"))) return names;
  for (const auto& e : fs::directory_iterator(dir.Host("BOX/.dkundo")))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The save keeps the old list and the two mail files whose headers it rewrote as second
// names of their inodes, in one entry; its last look takes none of those links for a write
// of the mailbox's (no merge: the outcome line says nothing of the mailbox's changes).
TEST(ListUndoScenario, TheSaveKeepsTheListAndTheRewrittenMailsAndPassesItsLastLook) {
  UndoBoard b;
  const ino_t list = InodeOf(b.Host("LIST.QDV"));
  const ino_t mail2 = InodeOf(b.Host(MailName(2)));
  const ino_t mail4 = InodeOf(b.Host(MailName(4)));
  testing::TestApp t;
  EraseTwoAndSave(t.console);
  RunInBoard(t);
  EXPECT_EQ(t.Row(24), testing::Padded("Gespeichert: 0 ge\x84ndert, 2 gel\x94scht", 80, ' '));
  EXPECT_EQ(b.List(), Saved());
  EXPECT_NE(b.Mail(2), MailFileOf(2));  // the new header

  ASSERT_EQ(StoreEntries(b.dir), std::vector<std::string>{"00000001.U+DL1ABC+LIST.QDV"});
  const std::string entry = kEntry;
  EXPECT_EQ(InodeOf(b.dir.Host(entry + "version")), list);
  EXPECT_EQ(InodeOf(b.dir.Host(entry + "mail-1000002")), mail2);
  EXPECT_EQ(InodeOf(b.dir.Host(entry + "mail-1000004")), mail4);
  EXPECT_EQ(b.dir.Read(entry + "version"), Original());
  EXPECT_EQ(b.dir.Read(entry + "mail-1000002"), MailFileOf(2));
  EXPECT_EQ(b.dir.Read(entry + "mail-1000004"), MailFileOf(4));
  EXPECT_FALSE(b.dir.Exists(entry + "mail-1000003"));  // not rewritten, not kept
  // The store's share of the disk counts the mail files with the list.
  std::uint64_t blocks = 0;
  for (const char* file : {"version", "mail-1000002", "mail-1000004"}) {
    struct stat st {};
    ASSERT_EQ(::stat(b.dir.Host(entry + file).c_str(), &st), 0);
    blocks += static_cast<std::uint64_t>(st.st_blocks) * 512;
  }
  UndoStore store;
  ASSERT_TRUE(store.Open("BOX", false, nullptr));
  ASSERT_EQ(store.Entries().size(), 1u);
  EXPECT_EQ(store.Entries()[0].bytes, blocks);

  const CommandEnd listed = Undo({"--list"});
  EXPECT_EQ(listed.status, 0);
  EXPECT_NE(listed.out.find("1  "), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("  U\\DL1ABC\\LIST.QDV  F10: 0 Mails ge\x84ndert, 2 gel\x94scht"),
            std::string::npos)
      << listed.out;
}

// The autosave on leaving the board keeps its version as F10 does; a save with nothing
// written keeps none: neither F10 ("Nichts zu speichern") nor the autosave.
TEST(ListUndoScenario, TheAutosaveKeepsAVersionAndASaveOfNothingNone) {
  UndoBoard b;
  {
    testing::TestApp t;
    t.app.config.autosave = 1;
    t.console.Press(kEnter);
    t.console.PressScan(kScanDelete);
    t.console.Press(kEsc);
    RunInBoard(t);
    EXPECT_EQ(t.app.board.depth(), 0);  // saved and stepped out
  }
  const std::vector<std::string> one = {"00000001.U+DL1ABC+LIST.QDV"};
  EXPECT_EQ(StoreEntries(b.dir), one);
  EXPECT_EQ(b.dir.Read(std::string(kEntry) + "version"), Original());
  {
    testing::TestApp t;
    t.console.Press(kEnter);
    t.console.PressScan(kScanF10);
    RunInBoard(t);
    EXPECT_NE(t.Row(24).find("Nichts zu speichern"), std::string::npos) << t.Row(24);
  }
  {
    testing::TestApp t;
    t.app.config.autosave = 1;
    t.console.Press(kEnter);
    t.console.Press(kEsc);
    RunInBoard(t);
  }
  EXPECT_EQ(StoreEntries(b.dir), one);
}

// What the mailbox does between the save and its undo: a new mail 6 (its file and its line
// at the end), mail 4's line rewritten, and a line appended to mail 2's file.
void MailboxWritesSince(UndoBoard& b) {
  b.dir.Write(kBoard + MailName(6), MailFileOf(6));
  std::string list = BoardTree::Lines({MailNo(1), MailNo(2, 'E'), MailNo(3),
                                       Retitled(4, "Neu von der Box", 'E'), MailNo(5), MailNo(6)});
  b.dir.Write(std::string(kBoard) + "LIST.QDV", list);
  ASSERT_TRUE(testing::AppendBytes(b.Host(MailName(2)), "Nachtrag\r\n"));
}

// The binary takes the save back: mail 2's line and header are as before (the mailbox's
// appended line kept), mail 6 stays, mail 4's line the mailbox rewrote stays, is named, and
// the exit status is 1. The undo is itself kept, and taken back in turn.
TEST(ListUndoScenario, TheBinaryTakesTheSaveBackAndTheUndoCanBeTakenBack) {
  UndoBoard b;
  SaveErasingTwo();
  const std::string savedMail2 = b.Mail(2);
  const std::string savedMail4 = b.Mail(4);
  MailboxWritesSince(b);
  const std::string mailboxList = b.List();

  const testing::ProgramResult undo = testing::RunDepotKeeper({"undo", b.dir.path()});
  EXPECT_EQ(undo.status, 1) << undo.err;
  EXPECT_NE(undo.out.find("Zur\xC3\xBC"
                          "ckgenommen: "),
            std::string::npos)
      << undo.out;
  EXPECT_NE(undo.out.find("(1 Mail)"), std::string::npos) << undo.out;
  EXPECT_NE(undo.err.find("seither von der Mailbox ge\xC3\xA4ndert, nicht zur\xC3\xBC"
                          "ckgenommen: 1000004"),
            std::string::npos)
      << undo.err;
  EXPECT_EQ(b.List(),
            BoardTree::Lines({MailNo(1), MailNo(2), MailNo(3), Retitled(4, "Neu von der Box", 'E'),
                              MailNo(5), MailNo(6)}));
  EXPECT_EQ(b.Mail(2), MailFileOf(2) + "Nachtrag\r\n");
  // Mail 4's file is still as the save wrote it: its header goes back, whatever its line.
  EXPECT_EQ(b.Mail(4), MailFileOf(4));
  EXPECT_EQ(b.Mail(6), MailFileOf(6));

  const CommandEnd listed = Undo({"--list"});
  EXPECT_NE(listed.out.find("1  "), std::string::npos);
  EXPECT_NE(listed.out.find("U\\DL1ABC\\LIST.QDV  Zur\x81\x63knahme: 1 Mail zur\x81\x63kgesetzt"),
            std::string::npos)
      << listed.out;
  EXPECT_NE(listed.out.find("2  "), std::string::npos);

  const CommandEnd redo = Undo({"1"});
  EXPECT_EQ(redo.status, 0) << redo.err;
  EXPECT_EQ(b.List(), mailboxList);
  EXPECT_EQ(b.Mail(2), savedMail2 + "Nachtrag\r\n");
  EXPECT_EQ(b.Mail(4), savedMail4);
}

// Left out and named: a line whose mail the mailbox has removed since, and a header the
// mailbox has rewritten since. Everything else goes back.
TEST(ListUndoScenario, RemovedLinesAndRewrittenHeadersAreNamedAndLeft) {
  UndoBoard b;
  SaveErasingTwo();
  // The mailbox's own purge of mail 2, and a header of its own for mail 4.
  b.dir.Write(std::string(kBoard) + "LIST.QDV",
              BoardTree::Lines({MailNo(1), MailNo(3), MailNo(4, 'E'), MailNo(5)}));
  fs::remove(b.Host(MailName(2)));
  const std::string boxHeader =
      "DL2XYZ < DL1ABC @BOX\r\nZeile 2\r\nZeile 3\r\nBetreff 4\r\nText\r\n";
  b.dir.Write(kBoard + MailName(4), boxHeader);

  const CommandEnd undo = Undo({});
  EXPECT_EQ(undo.status, 1) << undo.err;
  EXPECT_NE(undo.err.find("seither von der Mailbox entfernt: 1000002"), std::string::npos)
      << undo.err;
  EXPECT_NE(undo.err.find("Kopfzeile nicht zur\x81\x63kgenommen: 1000002, 1000004"),
            std::string::npos)
      << undo.err;
  EXPECT_EQ(b.List(), BoardTree::Lines({MailNo(1), MailNo(3), MailNo(4), MailNo(5)}));
  EXPECT_FALSE(b.dir.Exists(kBoard + MailName(2)));
  EXPECT_EQ(b.Mail(4), boxHeader);
}

// "Zurücknehmen" in the board asks about mail 4's line as F10 asks: "Meine Fassung" puts
// the old line back as well, "Fassung der Mailbox" keeps the mailbox's. Mail 6 stays either
// way, and the board scanned anew tells what was taken back.
TEST(ListUndoScenario, TheMenuItemTakesTheSaveBackAndAsksAboutTheMailboxsLines) {
  for (const bool mine : {true, false}) {
    SCOPED_TRACE(mine ? "Meine Fassung" : "Fassung der Mailbox");
    UndoBoard b;
    SaveErasingTwo();
    MailboxWritesSince(b);
    testing::TestApp t;
    ChooseUndo(t.console);
    int questions = 0;
    std::string asked;
    std::string named;
    t.console.Meanwhile([&] {
      if (t.Row(21).find("auch von der Mailbox") == std::string::npos) return;
      ++questions;
      asked = t.Row(21);
      named = t.Row(22);
      if (!mine) t.console.PressScan(kScanDown);
      t.console.Press(kEnter);
    });
    RunInBoard(t);
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(asked.substr(0, 37), "1 Mail auch von der Mailbox ge\x84ndert:");
    EXPECT_EQ(named.substr(0, 8), "1000004 ");
    const ListLine mail4 = mine ? MailNo(4) : Retitled(4, "Neu von der Box", 'E');
    EXPECT_EQ(b.List(),
              BoardTree::Lines({MailNo(1), MailNo(2), MailNo(3), mail4, MailNo(5), MailNo(6)}));
    EXPECT_EQ(b.Mail(2), MailFileOf(2) + "Nachtrag\r\n");
    EXPECT_EQ(t.app.board.depth(), 1);  // still in the board, scanned anew
    const std::string told =
        std::string("Zur\x81\x63kgenommen: F10: 0 Mails ge\x84ndert, 2 gel\x94scht (" +
                    std::string(mine ? "2 Mails" : "1 Mail") + " zur\x81\x63kgesetzt)");
    EXPECT_EQ(t.Row(24), testing::Padded(told, 80, ' '));
    EXPECT_EQ(t.Row(25).substr(0, 34),
              mine ? std::string(34, ' ') : "Mailbox-Fassung behalten: 1000004 ");
  }
}

// With changes not saved yet the item takes nothing back: they would be saved over the
// lines it put back.
TEST(ListUndoScenario, TheMenuItemWaitsForUnsavedChanges) {
  UndoBoard b;
  SaveErasingTwo();
  testing::TestApp t;
  t.console.Press(kEnter);
  t.console.PressScan(kScanDelete);  // mail 1 erased, not saved
  t.console.Press(' ');
  t.console.PressScan(kScanUp);
  t.console.Press(kEnter);
  RunInBoard(t);
  EXPECT_EQ(t.Row(24).substr(0, 41), "Erst speichern: ungespeicherte \x8Enderungen");
  EXPECT_EQ(b.List(), Saved());
  EXPECT_EQ(StoreEntries(b.dir), std::vector<std::string>{"00000001.U+DL1ABC+LIST.QDV"});
}

// A program of its own erases mail 1 and saves.
void SaveErasingFirst(testing::TestApp& t) {
  t.console.Press(kEnter);
  t.console.PressScan(kScanDelete);
  t.console.PressScan(kScanF10);
  RunInBoard(t);
}

testing::Scene NoticeOnly(const std::string& notice) {
  testing::Scene scene;
  scene.notices = {notice};
  return scene;
}

// A disk that is full for a moment (three changes long) at any step of the save: the list
// and the mail file are each old or new, no half entry stays in the store, and where the
// moment hits a version the save goes on without it and the sysop is told so.
TEST(ListUndoScenario, AVersionThatCannotBeKeptDoesNotStopTheSave) {
  const std::string saved =
      BoardTree::Lines({MailNo(1, 'E'), MailNo(2), MailNo(3), MailNo(4), MailNo(5)});
  std::int64_t total = 0;
  std::string newMail1;
  {
    UndoBoard b;
    testing::FaultArmed armed;
    ResetFileChanges();
    testing::TestApp t;
    SaveErasingFirst(t);
    total = FileChangesCounted();
    ASSERT_EQ(b.List(), saved);
    newMail1 = b.Mail(1);
  }
  constexpr std::int64_t kFullFor = 3;
  int savedWithoutVersion = 0;
  for (std::int64_t k = 1; k <= total; ++k) {
    SCOPED_TRACE("full from change " + std::to_string(k));
    UndoBoard b;
    testing::TestApp t;
    {
      testing::FaultArmed armed;
      ResetFileChanges();
      RunBeforeFileChanges([k](std::int64_t change) {
        if (change == k) FailWritesFromFileChange(k);
        if (change == k + kFullFor) FailWritesFromFileChange(INT64_MAX);
      });
      SaveErasingFirst(t);
    }
    const std::string list = b.List();
    EXPECT_TRUE(list == saved || list == Original());
    EXPECT_TRUE(b.Mail(1) == newMail1 || b.Mail(1) == MailFileOf(1));
    const std::vector<std::string> entries = StoreEntries(b.dir);
    for (const std::string& e : entries) EXPECT_FALSE(e.ends_with(".new")) << e;
    const bool mailKept = b.dir.Exists(std::string(kEntry) + "mail-1000001");
    if (list == saved && (entries.empty() || (b.Mail(1) == newMail1 && !mailKept))) {
      ++savedWithoutVersion;
      EXPECT_TRUE(testing::SysopTold(t, NoticeOnly("keine Version behalten")));
    }
  }
  EXPECT_GT(savedWithoutVersion, 0);
}

// Links planted in the store are never followed: at the store's name the save goes on
// without a version and says so; at an entry's name the entry is no entry, the save's own
// takes the next number and is taken back. Nothing lands where the links lead.
TEST(ListUndoScenario, LinksPlantedInTheStoreAreNotFollowed) {
  for (const bool atStore : {true, false}) {
    SCOPED_TRACE(atStore ? "at the store" : "at an entry");
    UndoBoard b;
    b.dir.MakeDir("elsewhere");
    if (atStore) {
      ASSERT_EQ(::symlink("../elsewhere", b.dir.Host("BOX/.dkundo").c_str()), 0);
    } else {
      b.dir.MakeDir("BOX/.dkundo");
      ASSERT_EQ(::chmod(b.dir.Host("BOX/.dkundo").c_str(), 0700), 0);
      ASSERT_EQ(::symlink("../../elsewhere",
                          b.dir.Host("BOX/.dkundo/00000001.U+DL1ABC+LIST.QDV").c_str()),
                0);
    }
    testing::TestApp t;
    SaveErasingFirst(t);
    EXPECT_EQ(b.List(),
              BoardTree::Lines({MailNo(1, 'E'), MailNo(2), MailNo(3), MailNo(4), MailNo(5)}));
    EXPECT_TRUE(fs::is_empty(b.dir.Host("elsewhere")));
    EXPECT_EQ(testing::SysopTold(t, NoticeOnly("keine Version behalten")), atStore);
    if (atStore) continue;
    const CommandEnd listed = Undo({"--list"});
    EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), 1) << listed.out;
    EXPECT_EQ(Undo({}).status, 0);
    EXPECT_EQ(b.List(), Original());
    EXPECT_EQ(b.Mail(1), MailFileOf(1));
    EXPECT_TRUE(fs::is_empty(b.dir.Host("elsewhere")));
  }
}

// A run that ended between a mail file's link into the entry and its rename leaves the
// mail with two names; the next save of the board drops that link first, so that the
// identity guard does not refuse the mail for it, and keeps the mail in its own entry. A
// manifest the run did not finish writing anew goes too; the entry keeps its old one.
TEST(ListUndoScenario, AMailLinkLeftBeforeItsRenameIsDroppedByTheNextSave) {
  UndoBoard b;
  SaveErasingTwo();
  const std::string left = std::string(kEntry) + "mail-1000003";
  ASSERT_EQ(::link(b.Host(MailName(3)).c_str(), b.dir.Host(left).c_str()), 0);
  b.dir.Write(std::string(kEntry) + "manifest.new", "dkundo 1\nreplaced");
  const ino_t mail3 = InodeOf(b.Host(MailName(3)));
  testing::TestApp t;
  t.console.Press(kEnter);
  t.console.PressScan(kScanDown);
  t.console.PressScan(kScanDown);
  t.console.PressScan(kScanDelete);
  t.console.PressScan(kScanF10);
  RunInBoard(t);
  EXPECT_NE(b.Mail(3), MailFileOf(3)) << t.Row(24) << t.Row(25);  // the new header
  EXPECT_FALSE(b.dir.Exists(left));
  EXPECT_FALSE(b.dir.Exists(std::string(kEntry) + "manifest.new"));
  EXPECT_NE(Undo({"--list"}).out.find("2  "), std::string::npos);  // the old entry stands
  EXPECT_EQ(InodeOf(b.dir.Host("BOX/.dkundo/00000002.U+DL1ABC+LIST.QDV/mail-1000003")), mail3);
}

// The mailbox appends mail 6 while the board is open: F10 merges, and the merged save keeps
// its version too; undo then puts the erased lines back and keeps mail 6.
TEST(ListUndoScenario, AMergedSaveKeepsItsVersion) {
  UndoBoard b;
  testing::TestApp t;
  t.console.Press(kEnter);
  t.console.PressScan(kScanDelete);
  t.console.Meanwhile([&] {
    b.dir.Write(kBoard + MailName(6), MailFileOf(6));
    ASSERT_TRUE(testing::AppendBytes(b.Host("LIST.QDV"), MailNo(6).Bytes()));
  });
  t.console.PressScan(kScanF10);
  RunInBoard(t);
  EXPECT_NE(t.Row(24).find("bernommen"), std::string::npos) << t.Row(24);
  const std::string withSix = Original() + MailNo(6).Bytes();
  EXPECT_EQ(b.dir.Read(std::string(kEntry) + "version"), withSix);
  EXPECT_EQ(Undo({}).status, 0);
  EXPECT_EQ(b.List(), withSix);
  EXPECT_EQ(b.Mail(1), MailFileOf(1));
}

// The mailbox appends a line right before the undo's rename: the last look sees it, the
// undo is planned again on the list as it is then, and the line stays.
TEST(ListUndoScenario, AWriteOfTheMailboxDuringTheUndoIsKept) {
  UndoBoard b;
  SaveErasingTwo();
  int writes = 0;
  CommandEnd undo;
  {
    testing::FaultArmed armed;
    RunBeforeFileChanges([&](std::int64_t) {
      // Once the undo's temporary list is whole, before the last look.
      for (const auto& e : fs::directory_iterator(b.Host(""))) {
        if (writes == 0 && IsReplacementTemporary(e.path().filename().string()) &&
            fs::file_size(e.path()) == Saved().size()) {
          ++writes;
          b.dir.Write(kBoard + MailName(6), MailFileOf(6));
          (void)testing::AppendBytes(b.Host("LIST.QDV"), MailNo(6).Bytes());
        }
      }
    });
    undo = Undo({});
  }
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(undo.status, 0) << undo.err;
  EXPECT_EQ(b.List(), Original() + MailNo(6).Bytes());
}

// The command refuses while another DepotKeeper holds the board's lock (the screen holds it
// while the board is open), and for a board that is no longer there.
TEST(ListUndoScenario, TheCommandRefusesALockedOrMissingBoard) {
  UndoBoard b;
  SaveErasingTwo();
  b.dir.Write(std::string(kBoard) + ".LIST.QDV.dklock", std::to_string(::getppid()) + "\n");
  const CommandEnd locked = Undo({});
  EXPECT_EQ(locked.status, 2) << locked.err;
  EXPECT_EQ(b.List(), Saved());
  fs::remove(b.Host(".LIST.QDV.dklock"));

  fs::rename(b.dir.Host("BOX/USER/DL1ABC"), b.dir.Host("BOX/USER/DL9ZZZ"));
  const CommandEnd missing = Undo({});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("U\\DL1ABC\\LIST.QDV: Board nicht gefunden"), std::string::npos)
      << missing.err;
}

// Two saves in one opening of the board: each keeps its own version, the second that of
// the list the first wrote, and neither merges. Taken back newest first, each brings back
// what it changed.
TEST(ListUndoScenario, TwoSavesInOneOpeningAreTakenBackOneByOne) {
  UndoBoard b;
  testing::TestApp t;
  t.console.Press(kEnter);
  t.console.PressScan(kScanDown);
  t.console.PressScan(kScanDelete);  // mail 2
  t.console.PressScan(kScanF10);
  t.console.PressScan(kScanDown);
  t.console.PressScan(kScanDelete);  // mail 3
  t.console.PressScan(kScanF10);
  RunInBoard(t);
  EXPECT_EQ(t.Row(24), testing::Padded("Gespeichert: 0 ge\x84ndert, 1 gel\x94scht", 80, ' '));
  const std::string first =
      BoardTree::Lines({MailNo(1), MailNo(2, 'E'), MailNo(3), MailNo(4), MailNo(5)});
  EXPECT_EQ(b.dir.Read("BOX/.dkundo/00000002.U+DL1ABC+LIST.QDV/version"), first);

  EXPECT_EQ(Undo({}).status, 0);
  EXPECT_EQ(b.List(), first);
  EXPECT_EQ(b.Mail(3), MailFileOf(3));
  // Now the undo is number 1, the second save 2, the first save 3.
  EXPECT_EQ(Undo({"3"}).status, 0);
  EXPECT_EQ(b.List(), Original());
  EXPECT_EQ(b.Mail(2), MailFileOf(2));
}

// While the question about mail 4's line is open the mailbox rewrites mail 5's line too,
// which the save had changed: the answer decides mail 4 only, and mail 5 is asked about
// anew.
TEST(ListUndoScenario, AnAnswerDecidesOnlyTheLinesItsQuestionNamed) {
  UndoBoard b;
  testing::TestApp t;
  t.console.Press(kEnter);
  t.console.PressScan(kScanDown);
  t.console.PressScan(kScanDown);
  t.console.PressScan(kScanDown);
  t.console.PressScan(kScanDelete);  // mail 4
  t.console.PressScan(kScanDown);
  t.console.PressScan(kScanDelete);  // mail 5
  t.console.PressScan(kScanF10);
  RunInBoard(t);
  const ListLine box4 = Retitled(4, "Box 4", 'E');
  const ListLine box5 = Retitled(5, "Box 5", 'E');
  b.dir.Write(std::string(kBoard) + "LIST.QDV",
              BoardTree::Lines({MailNo(1), MailNo(2), MailNo(3), box4, MailNo(5, 'E')}));
  UndoStore store;
  ASSERT_TRUE(store.Open("BOX", false, nullptr));
  const std::vector<UndoEntry> entries = store.Entries();
  ASSERT_EQ(entries.size(), 1u);
  std::vector<std::vector<std::string>> asked;
  auto ask = [&](const std::vector<std::string>& names) -> std::optional<ConflictChoice> {
    asked.push_back(names);
    if (asked.size() == 1) {
      b.dir.Write(std::string(kBoard) + "LIST.QDV",
                  BoardTree::Lines({MailNo(1), MailNo(2), MailNo(3), box4, box5}));
      return ConflictChoice::kMailbox;
    }
    return ConflictChoice::kSysop;
  };
  const ListUndoResult result = UndoListOperation("BOX\\USER\\DL1ABC", "BOX", entries[0], ask);
  EXPECT_TRUE(result.done) << result.notice;
  EXPECT_EQ(asked, (std::vector<std::vector<std::string>>{{"1000004"}, {"1000005"}}));
  EXPECT_EQ(b.List(), BoardTree::Lines({MailNo(1), MailNo(2), MailNo(3), box4, MailNo(5)}));
  EXPECT_EQ(result.conflicts, std::vector<std::string>{"1000004"});
}

// An info board in a group is filed under its group and taken back there.
TEST(ListUndoScenario, AnInfoBoardInAGroupIsKeptAndTakenBack) {
  UndoBoard b;
  const std::string board = "BOX/INFO/TECH/LINUX/";
  b.dir.Write(board + MailName(1), MailFileOf(1));
  b.dir.Write(board + "LIST.QDV", BoardTree::Lines({MailNo(1)}));
  testing::TestApp t;
  t.console.Press(kEnter);  // the group TECH
  t.console.Press(kEnter);  // its board LINUX
  t.console.PressScan(kScanDelete);
  t.console.PressScan(kScanF10);
  t.app.config.mailboxPath = "BOX\\";
  t.app.init.userPath = "BOX\\USER";
  t.app.init.infoPath = "BOX\\INFO";
  t.app.mainMenuChoice = MainItem::kInfoMail;
  testing::RunFromChoice(t.app);
  EXPECT_EQ(b.dir.Read(board + "LIST.QDV"), BoardTree::Lines({MailNo(1, 'E')}));
  const CommandEnd listed = Undo({"--list"});
  EXPECT_NE(listed.out.find("  I\\TECH\\LINUX\\LIST.QDV  F10: 0 Mails ge\x84ndert, 1 gel\x94scht"),
            std::string::npos)
      << listed.out;
  EXPECT_EQ(Undo({}).status, 0);
  EXPECT_EQ(b.dir.Read(board + "LIST.QDV"), BoardTree::Lines({MailNo(1)}));
  EXPECT_EQ(b.dir.Read(board + MailName(1)), MailFileOf(1));
}

// The mailbox appends mail 6 after the save's version is linked, right before its rename:
// the last look sees it, that entry goes again, and the merge that follows keeps its own
// version of the list with mail 6. One entry stays, and undo keeps mail 6.
TEST(ListUndoScenario, AWriteOfTheMailboxAtTheSavesLastLookDropsThatVersion) {
  UndoBoard b;
  int writes = 0;
  {
    testing::FaultArmed armed;
    RunBeforeFileChanges([&](std::int64_t) {
      // Once the version's entry is whole: the store holds it under its final name.
      if (writes > 0 || !b.dir.Exists(std::string(kEntry) + "manifest")) return;
      ++writes;
      b.dir.Write(kBoard + MailName(6), MailFileOf(6));
      (void)testing::AppendBytes(b.Host("LIST.QDV"), MailNo(6).Bytes());
    });
    testing::TestApp t;
    SaveErasingFirst(t);
  }
  EXPECT_EQ(writes, 1);
  const std::string withSix = Original() + MailNo(6).Bytes();
  EXPECT_EQ(b.List(), BoardTree::Lines(
                          {MailNo(1, 'E'), MailNo(2), MailNo(3), MailNo(4), MailNo(5), MailNo(6)}));
  EXPECT_EQ(StoreEntries(b.dir), std::vector<std::string>{"00000001.U+DL1ABC+LIST.QDV"});
  EXPECT_EQ(b.dir.Read(std::string(kEntry) + "version"), withSix);
  EXPECT_EQ(Undo({}).status, 0);
  EXPECT_EQ(b.List(), withSix);
  EXPECT_EQ(b.Mail(1), MailFileOf(1));
}

// Where the link is refused (another file system, fs.protected_hardlinks) the list and the
// mail files are kept as copies; the undo works the same.
TEST(ListUndoScenario, VersionsAreCopiedWhereNoLinkIsAllowed) {
  UndoBoard b;
  const ino_t mail2 = InodeOf(b.Host(MailName(2)));
  {
    testing::FaultArmed armed;
    RefuseHardLinks();
    SaveErasingTwo();
  }
  const std::string kept = std::string(kEntry) + "mail-1000002";
  EXPECT_NE(InodeOf(b.dir.Host(kept)), mail2);
  struct stat st {};
  ASSERT_EQ(::stat(b.dir.Host(kept).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(b.dir.Read(kept), MailFileOf(2));
  EXPECT_EQ(b.dir.Read(std::string(kEntry) + "version"), Original());
  EXPECT_NE(Undo({"--list"}).out.find("(Kopie)"), std::string::npos);
  EXPECT_EQ(Undo({}).status, 0);
  EXPECT_EQ(b.List(), Original());
  EXPECT_EQ(b.Mail(2), MailFileOf(2));
  EXPECT_EQ(b.Mail(4), MailFileOf(4));
}

// Erased mails saved and then purged: "Zurücknehmen" takes the purge back (the lines and
// the mail files back); the save, now third in `undo --list` after the undo and the purge,
// is taken back by its number (the lines and the headers as before).
TEST(ListUndoScenario, AfterAPurgeTheMenuItemTakesThePurgeBackAndTheSaveGoesByNumber) {
  UndoBoard b;
  SaveErasingTwo();
  const std::string savedMail2 = b.Mail(2);
  {
    testing::TestApp t;
    t.console.Press(kEnter);
    testing::PressPurge(t.console);
    RunInBoard(t);
  }
  ASSERT_EQ(b.List(), BoardTree::Lines({MailNo(1), MailNo(3), MailNo(5)}));
  ASSERT_FALSE(b.dir.Exists(kBoard + MailName(2)));
  {
    testing::TestApp t;
    ChooseUndo(t.console);
    RunInBoard(t);
    EXPECT_EQ(t.Row(24).substr(0, 39), "Zur\x81\x63kgenommen: purge: 2 Mails entfernt")
        << t.Row(24);
  }
  EXPECT_EQ(b.List(), Saved());
  EXPECT_EQ(b.Mail(2), savedMail2);
  EXPECT_EQ(Undo({"3"}).status, 0);
  EXPECT_EQ(b.List(), Original());
  EXPECT_EQ(b.Mail(2), MailFileOf(2));
  EXPECT_EQ(b.Mail(4), MailFileOf(4));
}

// An import noted in the store is the board's newest operation: "Zurücknehmen" takes its
// line out again and moves its mail file into the store.
TEST(ListUndoScenario, TheMenuItemTakesAnImportBack) {
  UndoBoard b;
  b.dir.Write(kBoard + MailName(6), MailFileOf(6));
  ASSERT_TRUE(testing::AppendBytes(b.Host("LIST.QDV"), MailNo(6).Bytes()));
  ASSERT_EQ(NoteImport("BOX", "U+DL1ABC+LIST.QDV", "BOX\\USER\\DL1ABC\\LIST.QDV", MailName(6),
                       MailNo(6).Bytes()),
            "");
  testing::TestApp t;
  ChooseUndo(t.console);
  RunInBoard(t);
  EXPECT_EQ(t.Row(24).substr(0, 31), "Zur\x81\x63kgenommen: import: 1000006") << t.Row(24);
  EXPECT_EQ(b.List(), Original());
  EXPECT_FALSE(b.dir.Exists(kBoard + MailName(6)));
}

}  // namespace
}  // namespace dk
