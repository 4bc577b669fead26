// The operations that replace the mailbox's files, each on a mailbox laid out byte by byte
// with the files as they must be before and after: the save of a user database, the save
// of a mail list with its mail headers, the purge of a board and the two sorts.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/working_files.h"
#include "support/board_steps.h"
#include "support/board_tree.h"
#include "support/browser_fixture.h"
#include "support/fault_sweep.h"
#include "support/mailbox_writes.h"
#include "support/purge_keys.h"
#include "tools/record_sort.h"
#include "tools/sort_file.h"

namespace dk::testing {

// User file of `users` records; Delete on the first and on the last user, F10.
inline Scene UserDatabaseSave(int users) {
  Scene scene;
  scene.directories = {"MB/temp"};
  const std::string before = UserFile(users);
  std::string after = before;
  for (int n : {2, users})
    Place(after, static_cast<std::size_t>(n - 1) * 512, std::string(375, '\0'));
  scene.files = {{"MB/users.qdv", before, after}};
  scene.workingFiles = {R"(2users\.(qdv|dkn))"};
  // Where no erasure could be written, F10 has nothing to save and says so.
  scene.notices = {"Speichern fehlgeschlagen", "Arbeitskopie konnte nicht angelegt werden.",
                   "Nichts zu speichern"};
  scene.run = [](TestApp& t) {
    for (std::uint8_t scan : {kScanDelete, kScanEnd, kScanDelete, kScanF10}) {
      t.console.PressScan(scan);
    }
    t.app.config.mailboxPath = "MB\\";
    t.app.mainMenuChoice = MainItem::kUsers;
    RunFromChoice(t.app);
  };
  return scene;
}

inline constexpr const char* kBoardDir = "BOX/USER/DL1ABC/";

inline std::string MailName(int i) {
  return std::to_string(1000000 + i);
}

// Mail i of the board: its list line, with `state` ">" or "E".
inline ListLine BoardMail(int i, char state) {
  ListLine m;
  m.fileName = MailName(i);
  m.bid = MailName(i) + "DB0XY";
  m.state = state;
  m.title = "Betreff " + std::to_string(i);
  return m;
}

// The first line the mailbox writes for BoardMail(i): the fields trimmed and padded.
inline std::string BoardMailHeader(int i) {
  return "DL2XYZ < DL1ABC ~~ @DB0XYZ" + std::string(19, ' ') + "$" + MailName(i) +
         "DB0XY #31  %!#    =!!\x85 |P" + std::string(15, '!') + "\r\n";
}

inline std::string BoardMailBody(int i) {
  return "Text der Mail " + std::to_string(i) + "\r\n" + std::string(200 + 37 * i, 'x') +
         "\r\n73\r\n";
}

// A mail file whose header and title lines do not match its list line yet.
inline std::string StaleMailFile(int i) {
  return "DL2XYZ < DL1ABC alt\r\nZeile 2\r\nZeile 3\r\nAlter Titel\r\n" + BoardMailBody(i);
}

inline std::string SavedMailFile(int i) {
  return BoardMailHeader(i) + "Zeile 2\r\nZeile 3\r\nBetreff " + std::to_string(i) + "\r\n" +
         BoardMailBody(i);
}

// The user board DL1ABC entered from the user-mail item, as RunMenuChoice finds it after a step in.
inline void EnterBoard(App& app) {
  app.config.mailboxPath = "BOX\\";
  app.init.userPath = "BOX\\USER";
  app.mainMenuChoice = MainItem::kUserMail;
  EnterPath(app.board, "\\DL1ABC");
}

inline const std::vector<std::string> kBoardNotices = {
    "Speichern fehlgeschlagen", "Speichern unvollst", "Arbeitsliste konnte nicht angelegt werden.",
    "LIST.QDV nicht geschrieben"};

// A board of `mails` mails with stale headers; Delete on every row, F10: the list gets the
// erase marks, every mail file (each row changed) its header and title line.
inline Scene MailListSave(int mails) {
  Scene scene;
  scene.directories = {"BOX/temp", kBoardDir};
  std::string before, after;
  for (int i = 1; i <= mails; ++i) {
    before += BoardMail(i, '>').Bytes();
    after += BoardMail(i, 'E').Bytes();
  }
  scene.files = {{std::string(kBoardDir) + "LIST.QDV", before, after}};
  for (int i = 1; i <= mails; ++i) {
    scene.files.push_back({kBoardDir + MailName(i), StaleMailFile(i), SavedMailFile(i)});
  }
  scene.workingFiles = {R"(dpkr2\.tmp)"};
  scene.notices = kBoardNotices;
  scene.run = [mails](TestApp& t) {
    for (int i = 0; i < mails; ++i) {
      t.console.PressScan(kScanDelete);
      t.console.PressScan(kScanDown);
    }
    t.console.PressScan(kScanF10);
    EnterBoard(t.app);
    RunFromChoice(t.app);
  };
  return scene;
}

// A board of `mails` mails of which every `erasedEvery`-th carries the erase mark; F8.
// The list loses those lines and their mail files go; with every mail erased the list
// goes too.
inline Scene BoardPurge(int mails, int erasedEvery) {
  Scene scene;
  scene.directories = {"BOX/temp", kBoardDir};
  std::string before, after;
  std::vector<TrackedFile> mailFiles;
  for (int i = 1; i <= mails; ++i) {
    const bool erased = i % erasedEvery == 0;
    before += BoardMail(i, erased ? 'E' : '>').Bytes();
    if (!erased) after += BoardMail(i, '>').Bytes();
    const std::string file = StaleMailFile(i);
    mailFiles.push_back(
        {kBoardDir + MailName(i), file, erased ? std::nullopt : std::optional<std::string>(file)});
  }
  scene.files = {{std::string(kBoardDir) + "LIST.QDV", before,
                  after.empty() ? std::nullopt : std::optional<std::string>(after)}};
  scene.files.insert(scene.files.end(), mailFiles.begin(), mailFiles.end());
  scene.workingFiles = {R"(dpkr2\.tmp)"};
  scene.notices = kBoardNotices;
  scene.run = [](TestApp& t) {
    testing::PressPurge(t.console);
    EnterBoard(t.app);
    RunFromChoice(t.app);
  };
  return scene;
}

// Record i of a file to sort: record 1 a header, then keys counting down, so the sorted
// file holds records 2 to n in reverse.
inline std::string SortRecord(int i, int records) {
  std::string r(512, static_cast<char>('a' + i % 26));
  char key[16];
  std::snprintf(key, sizeof key, "%08d", records - i);
  Place(r, 0, i == 1 ? "ZZZ-KOPF" : key);
  return r;
}

inline const std::vector<std::string> kSortNotices = {"Datei nicht gefunden."};

// USERS.QDV of `records` records of 512 bytes sorted with the sort item's sort; with a memory
// budget the records go through sorted runs in a scratch file.
inline Scene RecordSort(int records, std::uint64_t memoryBudget = kSortMemoryBudget) {
  Scene scene;
  std::string before = SortRecord(1, records), after = SortRecord(1, records);
  for (int i = 2; i <= records; ++i) before += SortRecord(i, records);
  for (int i = records; i >= 2; --i) after += SortRecord(i, records);
  scene.files = {{"USERS.QDV", before, after}};
  scene.workingFiles = {R"(sort\.tmp)"};
  scene.notices = kSortNotices;
  scene.run = [memoryBudget](TestApp& t) {
    if (memoryBudget == kSortMemoryBudget) {
      SortRecords(t.app.console, t.app.footerNotice, "USERS.QDV", 512);
    } else if (SortRecordFile(t.console, "USERS.QDV", 512, memoryBudget) == SortOutcome::Failed) {
      t.app.footerNotice = "Datei nicht gefunden.";
    }
  };
  return scene;
}

// A log of `lines` lines in a scrambled order, sorted as a text file.
inline Scene TextSort(int lines) {
  Scene scene;
  auto line = [](int n) {
    char text[64];
    std::snprintf(text, sizeof text, "Zeile %06d %.*s\r\n", n, n % 40,
                  "abcdefghijklmnopqrstuvwxyz0123456789ABCD");
    return std::string(text);
  };
  std::string before, after;
  // 7919 is prime and no divisor of the line count, so every line comes once.
  for (int i = 0; i < lines; ++i) before += line(static_cast<int>((i * 7919LL) % lines));
  for (int i = 0; i < lines; ++i) after += line(i);
  scene.files = {{"LOG.TXT", before, after}};
  scene.workingFiles = {R"(sort\.tmp)"};
  scene.notices = kSortNotices;
  scene.run = [](TestApp& t) { SortRecords(t.app.console, t.app.footerNotice, "LOG.TXT", 0); };
  return scene;
}

// Whether user n of a user file is erased (its first 375 bytes cleared).
inline bool ErasedUser(const std::string& file, int n) {
  const std::size_t at = static_cast<std::size_t>(n - 1) * 512;
  return file.size() >= at + 512 && file.compare(at, 375, std::string(375, '\0')) == 0;
}

// A merged save on a mailbox that goes on writing, for the sweeps that end the tool or fill
// the disk at each of its steps. The first run: the sysop erases users 2 and 10, the
// mailbox logs user 5 in and registers a user, F10. Then the mailbox logs user 6 in and the
// next run goes on with the copy left behind (or starts afresh where none is left) and
// saves: whatever the mailbox wrote must be there, and every erasure the left copy held.
struct MergedSaveOnALiveMailbox {
  static constexpr std::size_t kUser = 512;
  static constexpr std::size_t kLogins = 243;
  const TempDir& dir;
  const std::string original = UserFile(10);
  const std::string newUser = UserBytes("QA9NEW");

  explicit MergedSaveOnALiveMailbox(const TempDir& d) : dir(d) {}
  std::string users() const { return dir.Host("MB/users.qdv"); }
  std::string User(const std::string& file, int n) const {
    return file.substr(static_cast<std::size_t>(n - 1) * kUser, kUser);
  }
  std::string LoggedIn(int n, char count) const {
    std::string record = User(original, n);
    record.replace(kLogins, 4, std::string(1, count) + std::string(3, '\0'));
    return record;
  }
  void Fresh() const {
    std::filesystem::remove_all(dir.Host("MB"));
    dir.MakeDir("MB/temp");
    dir.Write("MB/users.qdv", original);
  }
  void FirstRun(TestApp& t) const {
    for (std::uint8_t scan : {kScanDelete, kScanEnd, kScanDelete}) t.console.PressScan(scan);
    t.console.Meanwhile([this] { MailboxLogsInAndRegisters(); });
    t.console.PressScan(kScanF10);
    t.app.config.mailboxPath = "MB\\";
    t.app.mainMenuChoice = MainItem::kUsers;
    RunFromChoice(t.app);
  }
  void MailboxLogsInAndRegisters() const {
    WriteInPlace(users(), 4 * kUser + kLogins, "\x07");
    AppendBytes(users(), newUser);
  }
  // The next run, after the mailbox went on, and what it must leave.
  void FinishAndCheck() const {
    const bool copyLeft = dir.Exists("MB/2users.qdv");
    const std::string left = copyLeft ? dir.Read("MB/2users.qdv") : "";
    // What the mailbox did not get to before the tool ended, it does now.
    if (User(dir.Read("MB/users.qdv"), 5) == User(original, 5)) MailboxLogsInAndRegisters();
    ASSERT_TRUE(WriteInPlace(users(), 5 * kUser + kLogins, "\x08"));

    TestApp t;
    // Going on with the copy; one that cannot be merged holds nothing the save has not
    // written already, and is dropped.
    if (copyLeft) t.console.Press(kEnter);
    t.console.PressScan(kScanF10);
    t.app.config.mailboxPath = "MB\\";
    t.app.mainMenuChoice = MainItem::kUsers;
    RunFromChoice(t.app);
    DeleteWorkingFiles();  // as this run ends: the next one is another run

    const std::string saved = dir.Read("MB/users.qdv");
    ASSERT_EQ(saved.size(), 11 * kUser);
    EXPECT_TRUE(User(saved, 5) == LoggedIn(5, 7));
    EXPECT_TRUE(User(saved, 6) == LoggedIn(6, 8));
    EXPECT_TRUE(User(saved, 11) == newUser);
    for (int n : {2, 10}) {
      if (ErasedUser(left, n)) {
        EXPECT_TRUE(ErasedUser(saved, n)) << "user " << n;
      }
    }
    for (int n : {1, 3, 4, 7, 8, 9}) EXPECT_TRUE(User(saved, n) == User(original, n)) << n;
  }
};

}  // namespace dk::testing
