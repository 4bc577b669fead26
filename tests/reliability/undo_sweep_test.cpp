// `depotkeeper undo` killed before each change it makes, and run on a disk that fills up
// at each change: the user file (a board's list and its mail files) is afterwards wholly
// the one the save (the sort, the append) left or wholly the one before it, and once back
// it stays back.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "app/command_line.h"
#include "app/undo_command.h"
#include "platform/text_output.h"
#include "reliability/mailbox_scenes.h"
#include "support/fault_sweep.h"
#include "support/record_bytes.h"
#include "support/sound_mailbox.h"

namespace dk {
namespace {

using testing::Scene;
using testing::TempDir;

constexpr std::size_t kUser = 512;
constexpr std::size_t kErased = 375;
constexpr int kUsers = 200;
constexpr const char* kConfig = "QDVPATH BOX\\\r\nEDITOR  vi\r\nDOS     1 \r\nSAVE    0 \r\n";

std::string User(int n) {
  return testing::Padded("QB" + std::to_string(1000 + n), 7) +
         std::string(kUser - 7, static_cast<char>('a' + n % 26));
}

std::string ErasedUser(int n) {
  return std::string(kErased, '\0') + User(n).substr(kErased);
}

// FNV-1a, 64 bits: the hash the manifest gives of each record the save wrote.
std::string Hash(const std::string& bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

// The store is the mailbox user's alone, as the tool makes it; TempDir makes directories
// with the usual bits.
int RunUndo();
void SweepUndoOnFullDisk(const TempDir& dir, const Scene& scene);

// The store as a save that erased users 2 to 101 left it: its version a copy of the file
// before, its manifest naming the records with the hash of what the save wrote.
Scene UndoOfAMassErase() {
  std::string before;
  std::string saved;
  std::string manifest =
      "dkundo 1\nreplaced 1 1\nkept copy\n\noperation F10\ntime 2026-12-22 10:00:00\n"
      "file USERS.QDV\nrecord-length 512\n";
  for (int n = 1; n <= kUsers; ++n) {
    before += User(n);
    const bool erased = n >= 2 && n <= 101;
    saved += erased ? ErasedUser(n) : User(n);
    if (erased) manifest += "record " + std::to_string(n) + " " + Hash(ErasedUser(n)) + " e\n";
  }
  manifest += "end\n";
  Scene scene;
  scene.directories = {"BOX/temp"};
  const std::string entry = "BOX/.dkundo/00000001.USERS.QDV/";
  scene.files = {{"BOX/users.qdv", saved, before},
                 {"DPKR.CFG", kConfig, kConfig},
                 {entry + "version", before, before},
                 {entry + "manifest", manifest, manifest}};
  scene.run = [](testing::TestApp&) { (void)RunUndo(); };
  return scene;
}

// The hash a sort's or an append's manifest gives of the bytes it wrote: FNV-1a over words
// of eight bytes, least significant byte first, the bytes of a last short word one by one.
std::string WordHash(const std::string& bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  std::size_t at = 0;
  for (; at + 8 <= bytes.size(); at += 8) {
    std::uint64_t word = 0;
    for (int b = 0; b < 8; ++b)
      word |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[at + b])) << (8 * b);
    hash = (hash ^ word) * 1099511628211ull;
  }
  for (; at < bytes.size(); ++at) {
    hash ^= static_cast<unsigned char>(bytes[at]);
    hash *= 1099511628211ull;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

// A sort of the users by call, its version the file before.
Scene UndoOfASort() {
  std::string unsorted = User(1);
  std::string sorted = User(1);
  for (int n = 2; n <= kUsers; ++n) unsorted += User(kUsers + 2 - n);
  for (int n = 2; n <= kUsers; ++n) sorted += User(n);
  const std::string manifest =
      "dkundo 1\nreplaced 1 1\nkept copy\n\noperation sort\ntime 2026-12-22 10:00:00\n"
      "file USERS.QDV\nrecord-size 512\nwritten 0 " +
      std::to_string(sorted.size()) + " " + WordHash(sorted) + "\nend\n";
  Scene scene;
  scene.directories = {"BOX/temp"};
  const std::string entry = "BOX/.dkundo/00000001.USERS.QDV/";
  scene.files = {{"BOX/users.qdv", sorted, unsorted},
                 {"DPKR.CFG", kConfig, kConfig},
                 {entry + "version", unsorted, unsorted},
                 {entry + "manifest", manifest, manifest}};
  scene.run = [](testing::TestApp&) { (void)RunUndo(); };
  return scene;
}

// Ten users appended, one the mailbox appended after them: the ten are erased in place.
Scene UndoOfAnAppend() {
  std::string users;
  for (int n = 1; n <= kUsers; ++n) users += User(n);
  std::string appended;
  std::string erased;
  for (int n = kUsers + 1; n <= kUsers + 10; ++n) {
    appended += User(n);
    erased += ErasedUser(n);
  }
  const std::string mailbox = User(kUsers + 11);
  const std::string manifest =
      "dkundo 1\nreplaced 0 0\nkept none\n\noperation append\ntime 2026-12-22 10:00:00\n"
      "file USERS.QDV\nrecord-size 512\nwritten " +
      std::to_string(users.size()) + " " + std::to_string(appended.size()) + " " +
      WordHash(appended) + "\nend\n";
  Scene scene;
  scene.directories = {"BOX/temp"};
  scene.files = {{"BOX/users.qdv", users + appended + mailbox, users + erased + mailbox},
                 {"DPKR.CFG", kConfig, kConfig},
                 {"BOX/.dkundo/00000001.USERS.QDV/manifest", manifest, manifest}};
  scene.run = [](testing::TestApp&) { (void)RunUndo(); };
  return scene;
}

// A save of a trigger file that changed the size of mail 1's line and took out mail 2's,
// its version the file before.
Scene UndoOfATriggerSave() {
  const std::string before = "QA1AAA/1000001 100\r\nQA1AAA/1000002 100\r\nQA1AAA/1000003 100\r\n";
  const std::string saved = "QA1AAA/1000001 196\r\nQA1AAA/1000003 100\r\n";
  const std::string manifest =
      "dkundo 1\nreplaced 1 1\nkept copy\n\noperation trigger-save\ntime 2026-12-22 10:00:00\n"
      "file FWD+U_QB0BOX.QDV\nchanged 0 QA1AAA/1000001 196\nremoved 1 QA1AAA/1000002 100\nend\n";
  Scene scene;
  scene.directories = {"BOX/temp", "BOX/FWD"};
  const std::string entry = "BOX/.dkundo/00000001.FWD+U_QB0BOX.QDV/";
  scene.files = {{"BOX/FWD/U_QB0BOX.QDV", saved, before},
                 {"DPKR.CFG", kConfig, kConfig},
                 {entry + "version", before, before},
                 {entry + "manifest", manifest, manifest}};
  scene.run = [](testing::TestApp&) { (void)RunUndo(); };
  return scene;
}

struct NamedScene {
  const char* name;
  Scene (*make)();
};

const NamedScene kScenes[] = {
    {"a mass erase", UndoOfAMassErase},
    {"a sort", UndoOfASort},
    {"an append", UndoOfAnAppend},
    {"a trigger file's save", UndoOfATriggerSave},
};

TEST(UndoSweep, KilledAtEveryChange) {
  for (const NamedScene& s : kScenes) {
    SCOPED_TRACE(s.name);
    TempDir dir;
    testing::SweepKills(dir, s.make());
  }
}

int RunUndo() {
  ::chmod("BOX/.dkundo", 0700);
  StringOutput out;
  StringOutput err;
  return RunUndoCommand(ParseCommandLine({"undo"}), out, err);
}

// Where the undo could not be written whole, the file is the one the save left and the
// command says so with its exit status.
TEST(UndoSweep, DiskFullFromEveryChange) {
  for (const NamedScene& s : kScenes) {
    SCOPED_TRACE(s.name);
    TempDir dir;
    SweepUndoOnFullDisk(dir, s.make());
  }
}

void SweepUndoOnFullDisk(const TempDir& dir, const Scene& scene) {
  std::int64_t total = 0;
  {
    testing::WriteBefore(dir, scene);
    testing::FaultArmed armed;
    ResetFileChanges();
    ASSERT_EQ(RunUndo(), 0);
    total = FileChangesCounted();
  }
  for (std::int64_t k = 1; k <= total; ++k) {
    testing::WriteBefore(dir, scene);
    int status = 0;
    {
      testing::FaultArmed armed;
      ResetFileChanges();
      FailWritesFromFileChange(k);
      status = RunUndo();
    }
    const testing::Version v = testing::VersionOn(dir, scene.files[0]);
    ASSERT_NE(v, testing::Version::kNeither) << "disk full from change " << k;
    if (v == testing::Version::kBefore) {
      EXPECT_NE(status, 0) << "disk full from change " << k;
    }
    EXPECT_EQ(testing::StrayFiles(dir, scene, false), std::vector<std::string>{})
        << "disk full from change " << k;
  }
}

constexpr int kMails = 4;

std::string HexName(int i) {
  std::string hex;
  char digit[3];
  for (unsigned char c : testing::MailName(i)) {
    std::snprintf(digit, sizeof digit, "%02x", c);
    hex += digit;
  }
  return hex;
}

// The first four lines of a mail file.
std::string HeadOf(const std::string& mail) {
  std::size_t at = 0;
  for (int line = 0; line < 4; ++line) at = mail.find('\n', at) + 1;
  return mail.substr(0, at);
}

// The store as a board's save that erased every mail left it: the list before as its
// version, the mail files before beside it, the manifest naming each line with the hash of
// what the save wrote, and each mail with the hash of the header it wrote.
Scene UndoOfAListSave() {
  using testing::BoardMail;
  using testing::MailName;
  const std::string board = testing::kBoardDir;
  const std::string entry = "BOX/.dkundo/00000001.U+DL1ABC+LIST.QDV/";
  std::string before;
  std::string saved;
  std::string manifest =
      "dkundo 1\nreplaced 1 1\nkept copy\n\noperation list-save\ntime 2026-12-22 10:00:00\n"
      "file U+DL1ABC+LIST.QDV\n";
  std::string heads;
  Scene scene;
  scene.directories = {"BOX/temp", "BOX/INFO", board};
  for (int i = 1; i <= kMails; ++i) {
    before += BoardMail(i, '>').Bytes();
    saved += BoardMail(i, 'E').Bytes();
    manifest += "line " + std::to_string(i - 1) + " " + HexName(i) + " 0 " +
                Hash(BoardMail(i, 'E').Bytes()) + " e\n";
    heads += "mail " + MailName(i) + " " + Hash(HeadOf(testing::SavedMailFile(i))) + "\n";
    scene.files.push_back(
        {board + MailName(i), testing::SavedMailFile(i), testing::StaleMailFile(i)});
    scene.files.push_back(
        {entry + "mail-" + MailName(i), testing::StaleMailFile(i), testing::StaleMailFile(i)});
  }
  manifest += heads + "end\n";
  scene.files.insert(scene.files.begin(), {board + "LIST.QDV", saved, before});
  scene.files.push_back({"DPKR.CFG", kConfig, kConfig});
  scene.files.push_back({"BOX/init.qdv", testing::kSoundInit, testing::kSoundInit});
  scene.files.push_back({entry + "version", before, before});
  scene.files.push_back({entry + "manifest", manifest, manifest});
  scene.workingFiles = {R"(\.LIST\.QDV\.dklock)"};
  scene.run = [](testing::TestApp&) { (void)RunUndo(); };
  return scene;
}

TEST(UndoSweep, ABoardsUndoKilledAtEveryChange) {
  TempDir dir;
  testing::SweepKills(dir, UndoOfAListSave());
}

// Where the list or a header could not be written, the command says so with its status.
TEST(UndoSweep, ABoardsUndoOnADiskFullFromEveryChange) {
  TempDir dir;
  const Scene scene = UndoOfAListSave();
  std::int64_t total = 0;
  {
    testing::WriteBefore(dir, scene);
    testing::FaultArmed armed;
    ResetFileChanges();
    ASSERT_EQ(RunUndo(), 0);
    total = FileChangesCounted();
  }
  for (std::int64_t k = 1; k <= total; ++k) {
    SCOPED_TRACE("disk full from change " + std::to_string(k));
    testing::WriteBefore(dir, scene);
    int status = 0;
    {
      testing::FaultArmed armed;
      ResetFileChanges();
      FailWritesFromFileChange(k);
      status = RunUndo();
    }
    bool allBack = true;
    for (const testing::TrackedFile& f : scene.files) {
      const testing::Version v = testing::VersionOn(dir, f);
      ASSERT_NE(v, testing::Version::kNeither) << f.path;
      allBack = allBack && v == testing::Version::kAfter;
    }
    if (!allBack) {
      EXPECT_NE(status, 0);
    }
    EXPECT_EQ(testing::StrayFiles(dir, scene, false), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace dk
