// The mailbox at work beside the tool: a child process appends users, counts logins in
// place (and the mails of one user who is always on) and appends mail lines for a few
// seconds, while the tool on the virtual console edits and saves the same real files again
// and again, saves twice in a row, and answers the question about the user both changed
// while the mailbox goes on writing. Meanwhile the mailbox appends BIDs to the file the
// append tool appends a file of BIDs to, and its forwarder queues trigger lines and takes
// sent ones out while the sysop edits and deletes lines of his own in the same trigger file.
// Nothing either side wrote may be lost, and every record must be whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <set>
#include <string>

#include "app/browse_menu_choice.h"
#include "boards/board_scan.h"
#include "browser/browser.h"
#include "browser/load_database.h"
#include "db/database.h"
#include "support/board_steps.h"
#include "support/board_tree.h"
#include "support/live_browser.h"
#include "tools/append_files.h"

namespace dk {
namespace {

using testing::ListLine;
using testing::LiveBrowser;
using testing::Padded;
using testing::PlaceLevel;
using testing::UserBytes;
using testing::UserFile;

constexpr std::size_t kUser = 512;
constexpr std::size_t kLoginsOffset = 243;
constexpr std::size_t kReceivedOffset = 235;  // the "RX mails" counter
constexpr int kBusyRecord = 2;                // the user whose mails the mailbox counts
constexpr int kMailEvery = 8;                 // rounds
constexpr int kRecords = 11;                  // record 1 and ten users
constexpr int kLoginRecords = 5;              // records 2 to 6 are the mailbox's
constexpr int kEditedRecords = 5;             // records 7 to 11 are the sysop's
// The mailbox writes for at least this long, and until the sysop has saved kSysopSaves
// times beside it, so a slow machine still interleaves enough saves with its writes.
constexpr auto kMailboxRuns = std::chrono::milliseconds(2000);
constexpr int kSysopSaves = 12;
constexpr auto kMailboxRunsAtMost = std::chrono::seconds(60);  // should the test stop early
constexpr int kMostTries = 100;
constexpr std::size_t kBid = 34;
constexpr const char* kTrigger = "MB/FWD/U_QB0BOX.QDV";
// The forwarder queues and sends one line at a time: its two parts (the child's appends, the
// test's take-outs) take turns through this lock, which the tool knows nothing of.
constexpr const char* kForwarderLock = "forwarder.lock";
// The file the append tool appends: more than one of its writes, so the mailbox's BIDs can
// land between them.
constexpr int kSourceBids = 120000;
constexpr int kBidPause = 200;  // microseconds between the mailbox's BIDs
// The mailbox's pause after each round, in microseconds. Under the address sanitizer a
// trigger save takes longer than the 4 ms the forwarder rests, and F10 would never find the
// file quiet long enough: the round rests longer there.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kRoundPause = 20000;
#else
constexpr int kRoundPause = 4000;
#endif

std::string NewUser(int k) {
  return UserBytes("QS" + std::to_string(k));
}

ListLine BoardMail(int k) {
  ListLine m;
  m.fileName = std::to_string(2000000 + k);
  m.bid = m.fileName + "DB0XY";
  m.to = "QA1AAA";  // the board's user: the trigger line names him
  return m;
}

// A BID record of one side: 'M' for the mailbox's, 'S' for the appended file's, its number.
std::string BidRecord(char side, int k) {
  std::string number = std::to_string(k);
  std::string record = side + std::string(9 - number.size(), '0') + number;
  record.resize(kBid, side == 'M' ? 'm' : 's');
  return record;
}

// A mail of the board whose trigger line only the sysop has: he deletes it.
ListLine SysopsMail() {
  ListLine m;
  m.fileName = "3000001";
  m.bid = m.fileName + "DB0XY";
  m.to = "QA1AAA";  // the board's user: the trigger line names him
  return m;
}

// The trigger line the forwarder queues for mail k of the board.
std::string TriggerLine(int k) {
  return "QA1AAA/" + std::to_string(2000000 + k) + " 100\r\n";
}

// The sysop's size of the trigger line of mail 0 in his n-th opening of the trigger file:
// 196 bytes and up, as the row's three size characters carry it.
int TriggerSize(int n) {
  return 196 + n % 20;
}

std::string Counter(std::uint32_t value) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

// One write as the mailbox makes it: open by name, write, close. Gives the file it went to.
bool MailboxWrite(const std::string& path, bool append, std::size_t offset, std::string_view bytes,
                  ino_t& wentTo) {
  const int fd = ::open(path.c_str(), append ? O_WRONLY | O_APPEND : O_WRONLY);
  if (fd < 0) return false;
  const bool ok = (append ? ::write(fd, bytes.data(), bytes.size())
                          : ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset))) ==
                  static_cast<ssize_t>(bytes.size());
  struct stat st {};
  ::fstat(fd, &st);
  wentTo = st.st_ino;
  return ::close(fd) == 0 && ok;
}

std::string ReadAll(const std::string& path) {
  std::string bytes;
  char block[65536];
  const int fd = ::open(path.c_str(), O_RDONLY);
  for (ssize_t n; fd >= 0 && (n = ::read(fd, block, sizeof block)) > 0;) bytes.append(block, n);
  if (fd >= 0) ::close(fd);
  return bytes;
}

ino_t InodeOf(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_ino;
}

// The one moment no check can cover (see doc/design.md): the tool's rename right after a
// write that it could not see any more. The write went to the old file. The mailbox's part
// here looks a millisecond after its write; when the file was replaced in between and the
// write is not in the new file, it makes it again, and counts it. A write lost at any other
// moment stays lost and fails the test.
bool RedoIfReplacedMeanwhile(const std::string& path, ino_t wentTo, std::size_t offset,
                             std::string_view bytes, bool append, int& redone) {
  if (InodeOf(path) == wentTo) return true;
  const std::string now = ReadAll(path);
  const bool there =
      append ? now.find(bytes) != std::string::npos : now.compare(offset, bytes.size(), bytes) == 0;
  if (there) return true;
  ++redone;
  ino_t again = 0;
  return MailboxWrite(path, append, offset, bytes, again);
}

// What the forwarder does to the trigger file, one thing at a time (see kForwarderLock).
template <class Write>
bool AsForwarder(const std::string& lock, const Write& write) {
  const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT, 0600);
  if (fd < 0 || ::flock(fd, LOCK_EX) != 0) return false;
  const bool ok = write();
  ::close(fd);
  return ok;
}

// The pause between the mailbox's writes, filled with BIDs it appends as they come in: each
// opened by name and appended with O_APPEND.
bool AppendBidsFor(const std::string& bids, int microseconds, int& sent) {
  for (int waited = 0; waited < microseconds; waited += kBidPause) {
    ino_t wentTo = 0;
    if (!MailboxWrite(bids, true, 0, BidRecord('M', sent + 1), wentTo)) return false;
    ++sent;
    ::usleep(kBidPause);
  }
  return true;
}

// True once the test has written to the stop pipe (open without blocking).
bool StopAsked(int stopIn) {
  char byte = 0;
  return ::read(stopIn, &byte, 1) == 1;
}

// The child: for a while, a new user, a login of one of records 2 to 6, every few rounds a
// mail for the user of record 2, a new mail line, then a short pause full of BIDs. Sends the
// number of rounds, of redone writes and of BIDs, then ends.
[[noreturn]] void PlayTheMailbox(const std::string& users, const std::string& list,
                                 const std::string& bids, const std::string& trigger,
                                 const std::string& lock, int stopIn, int pipeOut) {
  const auto end = std::chrono::steady_clock::now() + kMailboxRunsAtMost;
  int rounds = 0;
  int redone = 0;
  int bidsSent = 0;
  bool ok = true;
  while (ok && !StopAsked(stopIn) && std::chrono::steady_clock::now() < end) {
    ++rounds;
    const int record = 2 + rounds % kLoginRecords;
    const std::size_t counterAt = (record - 1) * kUser + kLoginsOffset;
    const std::string user = NewUser(rounds);
    const std::string counter = Counter(static_cast<std::uint32_t>(rounds));
    const std::size_t receivedAt = (kBusyRecord - 1) * kUser + kReceivedOffset;
    const std::string line = BoardMail(rounds).Bytes();
    ino_t userTo = 0, counterTo = 0, receivedTo = 0, lineTo = 0, triggerTo = 0;
    ok =
        MailboxWrite(users, true, 0, user, userTo) &&
        MailboxWrite(users, false, counterAt, counter, counterTo) &&
        (rounds % kMailEvery != 0 || MailboxWrite(users, false, receivedAt, counter, receivedTo)) &&
        MailboxWrite(list, true, 0, line, lineTo) && AsForwarder(lock, [&] {
          return MailboxWrite(trigger, true, 0, TriggerLine(rounds), triggerTo);
        });
    ok = ok && AppendBidsFor(bids, 1000, bidsSent);
    ok = ok && RedoIfReplacedMeanwhile(users, userTo, 0, user, true, redone) &&
         RedoIfReplacedMeanwhile(users, counterTo, counterAt, counter, false, redone) &&
         (rounds % kMailEvery != 0 ||
          RedoIfReplacedMeanwhile(users, receivedTo, receivedAt, counter, false, redone)) &&
         RedoIfReplacedMeanwhile(list, lineTo, 0, line, true, redone) && AsForwarder(lock, [&] {
           return RedoIfReplacedMeanwhile(trigger, triggerTo, 0, TriggerLine(rounds), true, redone);
         });
    ok = ok && AppendBidsFor(bids, kRoundPause, bidsSent);
  }
  const int report[3] = {ok ? rounds : -1, redone, bidsSent};
  // A report cut short is read as none.
  ::_exit(::write(pipeOut, report, sizeof report) == sizeof report ? 0 : 1);
}

struct ConcurrentMailbox : LiveBrowser {
  std::map<int, std::string> names;  // the sysop's last saved name of records 2 and 7 to 11
  int boardSaves = 0;
  bool firstErased = false;  // as the sysop left the first mail
  int refused = 0;           // saves refused as the file kept changing, and made again
  int questions = 0;         // about the busy user, answered with the mailbox's version
  int secondSaves = 0;
  int appends = 0;
  int triggerOpenings = 0;
  int triggerSize = 100;  // the sysop's last saved size of the trigger line of mail 0
  std::set<int> sent;     // the mails whose trigger lines the forwarder took out

  ConcurrentMailbox() {
    t.app.init.userPath = "MB\\USER";
    dir.Write("MB/users.qdv", UserFile(kRecords));
    t.app.config.mailboxPath = "MB\\";
    dir.Write("MB/USER/QA1AAA/LIST.QDV", BoardMail(0).Bytes() + SysopsMail().Bytes());
    dir.Write(kTrigger, "QA1AAA/2000000 100\r\nQA1AAA/3000001 100\r\n");
    dir.Write("MB/bids2.qdv", BidRecord('O', 0));
    std::string source;
    for (int i = 0; i < kSourceBids; ++i) source += BidRecord('S', i);
    dir.Write("more.qdv", source);
  }
  // The trigger file opened: in the first opening the sysop deletes the line of his own mail,
  // in every one he gives the line of mail 0 a new size and saves, every other time edits it
  // again and saves once more in the same opening. The forwarder only appends: the first line
  // is the sysop's alone.
  void EditTriggerAndSave() {
    App& app = t.app;
    app.mainMenuChoice = MainItem::kTriggers;
    PlaceLevel(app.board, "MB\\FWD", "\\U_QB0BOX");
    app.browser = {};
    const int saves = triggerOpenings % 2 == 0 ? 2 : 1;
    for (int save = 0; save < saves; ++save) {
      const int size = TriggerSize(triggerOpenings + save);
      BoardScan(app.console, app.config, app.init, app.board, DatabaseKind::kTriggers);
      BrowserSession trigger = SessionOf(app);
      ASSERT_TRUE(LoadDatabase(app.console, app.config, app.board, DatabaseKind::kTriggers,
                               app.footerNotice, trigger.db));
      trigger.ResetMarks(trigger.db.recordCount);
      if (triggerOpenings == 0 && save == 0) {
        ASSERT_TRUE(trigger.db.ReadRecord(2));
        ASSERT_EQ(trigger.db.record.substr(0, 7), "3000001");
        t.console.PressScan(kScanHome);
        t.console.PressScan(kScanDown);
        t.console.PressScan(kScanDelete);
      }
      ASSERT_TRUE(trigger.db.ReadRecord(1));
      trigger.db.record.replace(57, 3, std::string("!!") + static_cast<char>(0xE5 + size - 196));
      ASSERT_TRUE(trigger.db.WriteRecord(1));
      SendOldestQueued();
      for (int tries = 0; tries < kMostTries; ++tries) {
        t.console.PressScan(kScanF10);
        try {
          RunBrowser(trigger);
        } catch (const ScriptUsedUp&) {
        }
        if (trigger.saveNotice.empty()) break;
        ++refused;
      }
      ASSERT_TRUE(trigger.saveNotice.empty()) << trigger.saveNotice;
      const std::string now = dir.Read(kTrigger);
      EXPECT_EQ(now.substr(0, now.find('\n') + 1),
                "QA1AAA/2000000 " + std::to_string(size) + "\r\n")
          << "save " << save + 1 << " of opening " << triggerOpenings + 1;
      EXPECT_EQ(now.find("3000001"), std::string::npos);
      for (int k : sent) EXPECT_EQ(now.find(TriggerLine(k)), std::string::npos) << "sent " << k;
      triggerSize = size;
    }
    ++triggerOpenings;
    app.mainMenuChoice = MainItem::kUsers;
    app.board = {};
    app.browser = {};
  }
  // The forwarder sends the oldest mail it queued, while the sysop has the file open: the file
  // rewritten without its line, under another name and renamed over. The newest line stays:
  // the child may still be looking whether its write got in.
  void SendOldestQueued() {
    ASSERT_TRUE(AsForwarder(dir.Host(kForwarderLock), [this] { return SendOldest(); }));
  }
  bool SendOldest() {
    const std::string now = dir.Read(kTrigger);
    const std::size_t second = now.find('\n') + 1;
    const std::size_t third = now.find('\n', second) + 1;
    if (third == 0 || third >= now.size()) return true;
    sent.insert(std::stoi(now.substr(second + 7, 7)) - 2000000);
    const std::string rest = now.substr(0, second) + now.substr(third);
    dir.Write("MB/FWD/U_QB0BOX.NEW", rest);
    return ::rename(dir.Host("MB/FWD/U_QB0BOX.NEW").c_str(), dir.Host(kTrigger).c_str()) == 0;
  }
  // The append tool: the whole file of BIDs at the end of the mailbox's.
  void AppendBids() {
    EXPECT_EQ(AppendFiles("MB/bids2.qdv", "more.qdv", [] {}), "") << "append " << appends + 1;
    ++appends;
  }
  // The detail editor on record n: the name replaced, then F10.
  void EditAndSave(int n, const std::string& name) {
    t.app.browser.fieldCursor = 1;
    t.console.PressScan(kScanF2);  // go to line n: the field holds the line asked for last
    for (int i = 0; i < 5; ++i) t.console.PressScan(kScanDelete);
    t.console.Type(std::to_string(n));
    t.console.Press(kEnter);
    t.console.Press(kEnter);
    t.console.PressScan(kScanDown);
    t.console.Press(kEnter);
    for (int i = 0; i < 15; ++i) t.console.PressScan(kScanDelete);
    t.console.Type(name);
    t.console.Press(kEnter);
    t.console.Press(kEsc);
    const int asked = questions;
    bool goesOn = false;
    SaveUntilDone(goesOn);
    // Asked about the busy user, the sysop took the mailbox's version: his name is not saved.
    if (questions == asked) names[n] = name;
    // Saved again at once, in the same opening, with nothing changed.
    if (goesOn && n % 2 == 0) {
      ++secondSaves;
      SaveUntilDone(goesOn);
    }
  }
  // F10 until a save succeeds: a file that keeps changing is refused with the changes kept.
  // An unchanged file is replaced and opened anew, a merged one goes on in its copy.
  void SaveUntilDone(bool& goesOn) {
    for (int tries = 0; tries < kMostTries; ++tries) {
      t.console.PressScan(kScanF10);
      // The question is answered as it shows, while the mailbox goes on writing.
      t.console.Meanwhile([this] {
        if (t.Row(21).find("auch von der Mailbox") == std::string::npos) return;
        ++questions;
        t.console.PressScan(kScanDown);  // "Fassung der Mailbox"
        t.console.Press(kEnter);
      });
      const std::optional<Next> next = Run();
      ASSERT_NE(next, Next::MainScreen);
      goesOn = next != Next::RunMenuChoice;
      if (!goesOn) {
        ASSERT_TRUE(Open(DatabaseKind::kUsers));
        break;
      }
      if (state.saveNotice.empty()) break;
      ++refused;
    }
    ASSERT_TRUE(state.saveNotice.empty()) << state.saveNotice;
  }
  // The board scanned and entered, its first mail erased or restored and saved; every other
  // time it is toggled and saved once more in the same opening (the second save starts from
  // the first). Esc.
  void ToggleFirstMailAndSave() {
    App& app = t.app;
    app.mainMenuChoice = MainItem::kUserMail;
    PlaceLevel(app.board, "MB\\USER", "\\QA1AAA");
    app.browser = {};
    BoardScan(app.console, app.config, app.init, app.board, DatabaseKind::kUserMail);
    BrowserSession board = SessionOf(app);
    ASSERT_TRUE(LoadDatabase(app.console, app.config, app.board, DatabaseKind::kUserMail,
                             app.footerNotice, board.db));
    board.ResetMarks(board.db.recordCount);
    const int saves = boardSaves % 2 == 0 ? 2 : 1;
    for (int save = 0; save < saves; ++save) {
      t.console.PressScan(kScanHome);
      t.console.PressScan(kScanDelete);
      for (int tries = 0; tries < kMostTries; ++tries) {
        // A refused save waits for a key after its notice; the script ends there.
        t.console.PressScan(kScanF10);
        try {
          RunBrowser(board);
        } catch (const ScriptUsedUp&) {
        }
        if (board.saveNotice.empty()) break;
        ++refused;
      }
      ASSERT_TRUE(board.saveNotice.empty()) << board.saveNotice;
      firstErased = !firstErased;
      // The mailbox only appends: the first line is the sysop's alone.
      EXPECT_EQ(dir.Read("MB/USER/QA1AAA/LIST.QDV")[14], firstErased ? 'E' : '>')
          << "save " << save + 1 << " of opening " << boardSaves + 1;
    }
    ++boardSaves;
    app.mainMenuChoice = MainItem::kUsers;
    app.board = {};
    app.browser = {};
  }
};

TEST(ConcurrentMailbox, NothingEitherSideWroteIsLostAndEveryRecordIsWhole) {
  ConcurrentMailbox m;
  ASSERT_TRUE(m.Open(DatabaseKind::kUsers));
  int pipes[2];
  int stop[2];
  ASSERT_EQ(::pipe(pipes), 0);
  ASSERT_EQ(::pipe(stop), 0);
  ASSERT_EQ(::fcntl(stop[0], F_SETFL, O_NONBLOCK), 0);
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipes[0]);
    ::close(stop[1]);
    PlayTheMailbox(m.dir.Host("MB/users.qdv"), m.dir.Host("MB/USER/QA1AAA/LIST.QDV"),
                   m.dir.Host("MB/bids2.qdv"), m.dir.Host(kTrigger), m.dir.Host(kForwarderLock),
                   stop[0], pipes[1]);
  }
  ::close(pipes[1]);
  ::close(stop[0]);
  int edits = 0;
  int status = 0;
  bool stopSent = false;
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (!stopSent && edits >= kSysopSaves &&
        std::chrono::steady_clock::now() - start >= kMailboxRuns) {
      ASSERT_EQ(::write(stop[1], "x", 1), 1);
      stopSent = true;
    }
    ++edits;
    // Every fourth edit is of the busy user's name, a record the mailbox writes as well.
    const int record =
        edits % 4 == 0 ? kBusyRecord : kRecords - kEditedRecords + 1 + edits % kEditedRecords;
    m.EditAndSave(record, "N" + std::to_string(edits));
    if (edits % 4 == 0) {
      m.state.db.Close();
      m.ToggleFirstMailAndSave();
      m.EditTriggerAndSave();
      // An append every fourth board save, the first at once: a few, each several writes long.
      if (edits % 16 == 4) m.AppendBids();
      ASSERT_TRUE(m.Open(DatabaseKind::kUsers));
    }
  }
  int report[3] = {0, 0, 0};
  ASSERT_EQ(::read(pipes[0], report, sizeof report), static_cast<ssize_t>(sizeof report));
  ::close(pipes[0]);
  const int rounds = report[0];
  const int mailboxBidsSent = report[2];
  ASSERT_GT(rounds, 0) << "the mailbox's writes failed";
  // Once more with the mailbox done: a save that must hold everything.
  m.EditAndSave(kRecords, "Fertig");
  m.state.db.Close();
  m.ToggleFirstMailAndSave();
  m.EditTriggerAndSave();

  const std::string users = m.dir.Read("MB/users.qdv");
  ASSERT_EQ(users.size(), (kRecords + rounds) * kUser) << rounds << " users appended";
  const std::string original = UserFile(kRecords);
  for (int n = 2; n <= kRecords; ++n) {
    std::string expected = original.substr((n - 1) * kUser, kUser);
    if (n <= 1 + kLoginRecords) {
      int last = rounds;
      while (2 + last % kLoginRecords != n) --last;
      if (last > 0) expected.replace(kLoginsOffset, 4, Counter(static_cast<std::uint32_t>(last)));
    }
    if (n == kBusyRecord && rounds >= kMailEvery) {
      const int last = rounds - rounds % kMailEvery;
      expected.replace(kReceivedOffset, 4, Counter(static_cast<std::uint32_t>(last)));
    }
    if (m.names.count(n)) expected.replace(7, 15, Padded(m.names[n], 15));
    EXPECT_TRUE(users.substr((n - 1) * kUser, kUser) == expected) << "record " << n;
  }
  for (int k = 1; k <= rounds; ++k) {
    EXPECT_TRUE(users.substr((kRecords + k - 1) * kUser, kUser) == NewUser(k)) << "new user " << k;
  }
  ListLine first = BoardMail(0);
  if (m.firstErased) first.state = 'E';
  std::string list = first.Bytes() + SysopsMail().Bytes();
  for (int k = 1; k <= rounds; ++k) list += BoardMail(k).Bytes();
  EXPECT_TRUE(m.dir.Read("MB/USER/QA1AAA/LIST.QDV") == list);
  // The trigger file: the sysop's last size, his deleted line gone, every queued line.
  std::string trigger = "QA1AAA/2000000 " + std::to_string(m.triggerSize) + "\r\n";
  for (int k = 1; k <= rounds; ++k) {
    if (!m.sent.count(k)) trigger += TriggerLine(k);
  }
  EXPECT_EQ(m.dir.Read(kTrigger), trigger);

  // The BIDs: the old one, then both sides' records, each whole and in its side's order.
  const std::string bids = m.dir.Read("MB/bids2.qdv");
  ASSERT_EQ(bids.size(), (1 + mailboxBidsSent + m.appends * kSourceBids) * kBid);
  EXPECT_TRUE(bids.compare(0, kBid, BidRecord('O', 0)) == 0);
  int mailboxBids = 0;
  int toolBids = 0;
  int bidsBetween = 0;  // the mailbox's, landed inside an append
  for (std::size_t at = kBid; at < bids.size(); at += kBid) {
    const bool tool = bids[at] == 'S';
    if (!tool && toolBids % kSourceBids != 0) ++bidsBetween;
    const std::string expected =
        tool ? BidRecord('S', toolBids++ % kSourceBids) : BidRecord('M', ++mailboxBids);
    if (bids.compare(at, kBid, expected) != 0) {
      ADD_FAILURE() << "BID at byte " << at << " is not " << expected;
      break;
    }
  }
  EXPECT_EQ(mailboxBids, mailboxBidsSent);
  EXPECT_EQ(toolBids, m.appends * kSourceBids);
  RecordProperty("mailbox_rounds", rounds);
  RecordProperty("sysop_saves", edits);
  RecordProperty("writes_redone", report[1]);
  RecordProperty("saves_refused", m.refused);
  RecordProperty("questions_answered", m.questions);
  RecordProperty("second_saves", m.secondSaves);
  RecordProperty("appends", m.appends);
  RecordProperty("trigger_openings", m.triggerOpenings);
  RecordProperty("trigger_lines_sent", static_cast<int>(m.sent.size()));
  RecordProperty("bids_between", bidsBetween);
}

}  // namespace
}  // namespace dk
