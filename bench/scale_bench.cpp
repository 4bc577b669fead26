// The user database of a large mailbox: 1,000,000 users, 512 MB of users.qdv, generated in
// a fresh temporary directory (removed at the end) beside a mailbox of 100 users.
// - opening the user database (the working copy and the open), beside `cp` of the same file;
// - End, a search that finds nothing, mark all, a save (the working copy put on disk and
//   renamed over users.qdv), beside the same sync and rename of a copy made by cp;
// - a save that merges, when since the copy the mailbox changed 1,000 records in place and
//   appended 1,000 and the sysop changed 1,000 others, beside reading both files once and
//   writing one; and the save after it in the same opening, beside the first save;
// - taking back a save of 1,000 records after the mailbox appended 1,000 users, beside the
//   same reading of both files and writing of one;
// - the browser's peak memory over opening, End, search, mark all and save;
// - the cost of a cursor key, a page key and End, from the key to the redrawn screen, on
//   both databases: it must not grow with the file. Ten repetitions each; run with
//   --benchmark_enable_random_interleaving=true so that a change of the machine's load
//   does not fall on one size only.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/browse_menu_choice.h"
#include "boards/record_undo.h"
#include "boards/save_database.h"
#include "browser/browser.h"
#include "browser/load_database.h"
#include "browser/marks_and_deletion.h"
#include "browser/search.h"
#include "platform/cp437.h"
#include "platform/undo_store.h"
#include "platform/virtual_console.h"

extern char** environ;

namespace dk {
namespace {

namespace fs = std::filesystem;

constexpr int kBigUsers = 1000000;
constexpr int kSmallUsers = 100;

void Put(std::string& record, std::size_t offset, const std::string& text) {
  record.replace(offset, text.size(), text);
}

// A user record as the mailbox keeps one: call, name, home mailbox, language, password.
void PutUser(std::string& r, int n) {
  std::string call = std::to_string(1000000 + n % 1000000);
  call[0] = 'Q';
  Put(r, 0, call);
  Put(r, 7, "Name" + std::to_string(n));
  Put(r, 22, "QB" + std::to_string(n % 10) + "BOX.#NRW.DEU.EU");
  Put(r, 68, "DL");
  Put(r, 72, "pw" + std::to_string(n * 7));
}

// Record n of a generated users.qdv; the first record is the file's empty head.
std::string UserRecord(int n) {
  std::string r(512, '\0');
  if (n > 1) PutUser(r, n);
  return r;
}

void WriteUserFile(const fs::path& path, int users) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::string block;
  for (int n = 1; n <= users; ++n) {
    block += UserRecord(n);
    if (block.size() >= (1u << 20) || n == users) {
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
      block.clear();
    }
  }
}

// Both mailboxes below one temporary directory, which is the current directory while the
// benchmarks run.
struct Mailboxes {
  fs::path root;
  fs::path previous = fs::current_path();
  Mailboxes() {
    std::string pattern = (fs::temp_directory_path() / "dkscale-XXXXXX").string();
    root = ::mkdtemp(pattern.data());
    fs::current_path(root);
    for (const char* box : {"BIG", "SMALL"}) fs::create_directories(fs::path(box) / "temp");
    WriteUserFile("BIG/users.qdv", kBigUsers);
    WriteUserFile("SMALL/users.qdv", kSmallUsers);
  }
  ~Mailboxes() {
    fs::current_path(previous);
    fs::remove_all(root);
  }
};

void NeedMailboxes() {
  static Mailboxes boxes;
}

class StillClock : public Clock {
 public:
  LocalTime Now() override { return {2026, 3, 5, 9, 7, 45}; }
};

class NoRunner : public ProgramRunner {
 public:
  dk::ProgramEnd Run(const std::vector<std::string>&) override { return {true, 0}; }
};

std::string BoxPath(int users) {
  return users == kBigUsers ? "BIG\\" : "SMALL\\";
}

// A sysop who types nothing while a long loop runs: every key waits for the next wait.
class PatientSysop : public VirtualConsole {
 public:
  Key PollKey() override { return Key(); }
};

// The program on one of the mailboxes, with the user database chosen.
struct Program {
  PatientSysop console;
  StillClock clock;
  NoRunner runner;
  App app{console, clock, runner};
  explicit Program(int users) {
    NeedMailboxes();
    app.config.mailboxPath = BoxPath(users);
    app.mainMenuChoice = MainItem::kUsers;
  }
};

// Opens the database as the browser does before its first cycle.
bool OpenBrowser(Program& p, BrowserState& state) {
  if (!LoadDatabase(p.app.console, p.app.config, p.app.board, ChosenDatabase(p.app),
                    p.app.footerNotice, state.db))
    return false;
  state.ResetMarks(state.db.recordCount);
  return true;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

bool RunCp(const char* from, const char* to) {
  const char* argv[] = {"cp", from, to, nullptr};
  pid_t pid = 0;
  if (::posix_spawnp(&pid, "cp", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
    return false;
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Each iteration copies users.qdv with cp, then opens the user database, which copies it to its
// working copy and opens that; the time is the opening's, the counters give cp's and the
// ratio of the two.
void BM_OpenVersusCp(benchmark::State& st) {
  Program p(kBigUsers);
  double cpTotal = 0, openTotal = 0;
  for (auto _ : st) {
    // Each copy starts with nothing waiting to be written back, so neither pays for the
    // other's dirty pages, and makes a new file, as leaving the browser deletes the copy.
    fs::remove("BIG/cp-copy.qdv");
    ::sync();
    auto start = std::chrono::steady_clock::now();
    if (!RunCp("BIG/users.qdv", "BIG/cp-copy.qdv")) {
      st.SkipWithError("cp failed");
      break;
    }
    cpTotal += Seconds(start);
    BrowserSession state = SessionOf(p.app);
    fs::remove("BIG/2users.qdv");
    ::sync();
    start = std::chrono::steady_clock::now();
    if (!OpenBrowser(p, state)) {
      st.SkipWithError("item 1 did not open");
      break;
    }
    const double open = Seconds(start);
    openTotal += open;
    st.SetIterationTime(open);
  }
  st.counters["cp_s"] = cpTotal / static_cast<double>(st.iterations());
  st.counters["open_to_cp"] = openTotal / cpTotal;
  st.SetBytesProcessed(st.iterations() * (std::int64_t{kBigUsers} * 512));
  fs::remove("BIG/cp-copy.qdv");
}
BENCHMARK(BM_OpenVersusCp)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// A search over every record for a term no record holds.
void BM_SearchFindsNothing(benchmark::State& st) {
  Program p(kBigUsers);
  BrowserSession state = SessionOf(p.app);
  if (!OpenBrowser(p, state)) st.SkipWithError("item 1 did not open");
  p.app.remembered.searchTerm = "XYZZY";
  p.app.remembered.searchMode = 3;
  for (auto _ : st) {
    p.console.Press(kEnter);  // the term offered
    p.app.browser.currentRecord = 2;
    RunSearch(state, BrowserFunction::kFindNext);
    if (p.app.browser.currentRecord != 2) {
      st.SkipWithError("the search found something");
      break;
    }
  }
  st.SetItemsProcessed(st.iterations() * kBigUsers);
}
BENCHMARK(BM_SearchFindsNothing)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_MarkAll(benchmark::State& st) {
  Program p(kBigUsers);
  BrowserSession state = SessionOf(p.app);
  if (!OpenBrowser(p, state)) st.SkipWithError("item 1 did not open");
  for (auto _ : st) {
    RunSearch(state, BrowserFunction::kMarkAll);
    if (state.markedCount() != kBigUsers - 1) {
      st.SkipWithError("not every user marked");
      break;  // the timer stops with the error
    }
    st.PauseTiming();
    state.DropMarks();
    st.ResumeTiming();
  }
  st.SetItemsProcessed(st.iterations() * kBigUsers);
}
BENCHMARK(BM_MarkAll)->Iterations(5)->Unit(benchmark::kMillisecond);

// F10 without the opening that follows it: the working copy put on disk and renamed over
// users.qdv. Every iteration saves a copy fresh from the opening, none of it on disk yet.
void BM_Save(benchmark::State& st) {
  Program p(kBigUsers);
  for (auto _ : st) {
    st.PauseTiming();
    BrowserSession state = SessionOf(p.app);
    if (!OpenBrowser(p, state)) {
      st.SkipWithError("item 1 did not open");
      break;
    }
    st.ResumeTiming();
    if (!SaveDatabase(state.console, state.config, state)) {
      st.SkipWithError("the save failed");
      break;
    }
  }
}
BENCHMARK(BM_Save)->Iterations(3)->Unit(benchmark::kMillisecond);

// The plain work of F10 on an unchanged file: a copy fresh from cp, with its pages not yet
// written back as the working copy's are after the opening, put on disk and renamed.
void BM_PlainSyncAndRename(benchmark::State& st) {
  Program p(kBigUsers);
  for (auto _ : st) {
    st.PauseTiming();
    ::sync();
    if (!RunCp("BIG/users.qdv", "BIG/plain.qdv")) {
      st.SkipWithError("cp failed");
      break;
    }
    st.ResumeTiming();
    const int fd = ::open("BIG/plain.qdv", O_RDWR);
    if (fd < 0 || ::fsync(fd) != 0 || ::close(fd) != 0 ||
        ::rename("BIG/plain.qdv", "BIG/renamed.qdv") != 0) {
      st.SkipWithError("the plain save failed");
      break;
    }
  }
  fs::remove("BIG/renamed.qdv");
}
BENCHMARK(BM_PlainSyncAndRename)->Iterations(3)->Unit(benchmark::kMillisecond);

// Every user marked and erased with Delete, as a sysop clears the whole file: 999,999
// records written in the working copy, none of them on disk yet.
bool EraseEveryUser(BrowserSession& state) {
  RunSearch(state, BrowserFunction::kMarkAll);
  if (state.markedCount() != kBigUsers - 1) return false;
  state.currentRecord() = 2;
  DeleteRecords(state);
  return state.db.writes.size() == kBigUsers - 1;
}

// F10 after the mass erase: the count of what was written ("Gespeichert: 0 geändert,
// 999999 gelöscht"), the working copy put on disk and renamed, as BM_Save puts it. users.qdv is
// written again as generated after each iteration.
void BM_SaveAfterMassErase(benchmark::State& st) {
  Program p(kBigUsers);
  for (auto _ : st) {
    st.PauseTiming();
    BrowserSession state = SessionOf(p.app);
    if (!OpenBrowser(p, state) || !EraseEveryUser(state)) {
      st.SkipWithError("the users were not erased");
      break;
    }
    st.ResumeTiming();
    const bool saved = SaveDatabase(state.console, state.config, state);
    st.PauseTiming();
    const bool counted = state.infoNotice == "Gespeichert: 0 geändert, 999999 gelöscht"_cp;
    WriteUserFile("BIG/users.qdv", kBigUsers);
    st.ResumeTiming();
    if (!saved || !counted) {
      st.SkipWithError("the save failed or miscounted");
      break;
    }
  }
}
BENCHMARK(BM_SaveAfterMassErase)->Iterations(3)->Unit(benchmark::kMillisecond);

// The count of that save alone, on the same working copy: what it adds to the save above.
void BM_CountAfterMassErase(benchmark::State& st) {
  Program p(kBigUsers);
  for (auto _ : st) {
    st.PauseTiming();
    BrowserSession state = SessionOf(p.app);
    if (!OpenBrowser(p, state) || !EraseEveryUser(state)) {
      st.SkipWithError("the users were not erased");
      break;
    }
    st.ResumeTiming();
    const WrittenChanges changes = CountWrittenChanges(state.db, 0);
    if (changes.erased != kBigUsers - 1 || changes.changed != 0) {
      st.SkipWithError("miscounted");
      break;
    }
    st.PauseTiming();
    state.db.Close();
    st.ResumeTiming();
  }
}
BENCHMARK(BM_CountAfterMassErase)->Iterations(3)->Unit(benchmark::kMillisecond);

constexpr int kChanges = 1000;
constexpr std::size_t kLoginsOffset = 243;

// The records each side changes: spread over the whole file, the sysop's and the mailbox's
// side by side.
int SysopsRecord(int k) {
  return 2 + 2 * k * 499;
}
int MailboxsRecord(int k) {
  return 3 + 2 * k * 499;
}
// The records the sysop changes after a merged save.
int SysopsNextRecord(int k) {
  return 4 + 2 * k * 499;
}

// The sysop changes one letter of the name in the records `record(0..999)`, in the
// working copy. False when a write failed.
bool SysopRenames(BrowserState& state, int (*record)(int), std::size_t at, char letter) {
  for (int k = 0; k < kChanges; ++k) {
    const std::int64_t n = record(k);
    state.db.ReadRecord(n);
    state.db.record[at] = letter;
    if (!state.db.WriteRecord(n)) return false;
  }
  return true;
}

// Since the copy: the sysop changed the names of 1,000 records, the mailbox counted logins
// in 1,000 others in place and appended 1,000 users.
void ChangeBothSides(BrowserState& state) {
  if (!SysopRenames(state, SysopsRecord, 7, 'S')) return;
  const int fd = ::open("BIG/users.qdv", O_WRONLY);
  const char logins[4] = {7, 0, 0, 0};
  for (int k = 0; k < kChanges; ++k) {
    const off_t n = MailboxsRecord(k);
    if (::pwrite(fd, logins, 4, (n - 1) * 512 + kLoginsOffset) != 4) break;
  }
  std::string users;
  for (int k = 0; k < kChanges; ++k) {
    std::string r(512, '\0');
    PutUser(r, kBigUsers + k);
    users += r;
  }
  ::close(fd);
  std::ofstream("BIG/users.qdv", std::ios::binary | std::ios::app) << users;
}

// Puts users.qdv back as generated after the saves below, so every iteration and every
// benchmark after them meets the file of 1,000,000 users: the changed records rewritten, the
// appended ones cut off.
bool PutUsersBack() {
  const int fd = ::open("BIG/users.qdv", O_WRONLY);
  if (fd < 0) return false;
  bool done = true;
  for (int k = 0; k < kChanges; ++k) {
    for (const int n : {SysopsRecord(k), MailboxsRecord(k), SysopsNextRecord(k)}) {
      done = done && ::pwrite(fd, UserRecord(n).data(), 512, off_t{n - 1} * 512) == 512;
    }
  }
  done = done && ::ftruncate(fd, off_t{kBigUsers} * 512) == 0;
  return ::close(fd) == 0 && done;
}

// F10 when both sides changed records: the merge read, written, put on disk and renamed,
// and the new working copy of the merged file made.
void BM_MergedSave(benchmark::State& st) {
  Program p(kBigUsers);
  for (auto _ : st) {
    st.PauseTiming();
    BrowserSession state = SessionOf(p.app);
    if (!OpenBrowser(p, state)) {
      st.SkipWithError("item 1 did not open");
      break;
    }
    ChangeBothSides(state);
    ::sync();
    st.ResumeTiming();
    state.workingCopyRenewed = false;
    const bool merged =
        SaveDatabase(state.console, state.config, state) && state.workingCopyRenewed;
    st.PauseTiming();
    if (!PutUsersBack()) {
      st.SkipWithError("users.qdv not put back as generated");
      break;
    }
    st.ResumeTiming();
    if (!merged) {
      st.SkipWithError("the save did not merge");
      break;
    }
  }
}
BENCHMARK(BM_MergedSave)->Iterations(3)->Unit(benchmark::kMillisecond);

// F10 once more after a merged save in the same opening, the sysop having changed 1,000
// names since: the merged file is the base now, so this is the plain save (the copy put on
// disk and renamed), not a second merge. Beside BM_Save.
void BM_SaveAfterMergedSave(benchmark::State& st) {
  Program p(kBigUsers);
  for (auto _ : st) {
    st.PauseTiming();
    BrowserSession state = SessionOf(p.app);
    if (!OpenBrowser(p, state)) {
      st.SkipWithError("item 1 did not open");
      break;  // the timer stops with the error
    }
    ChangeBothSides(state);
    state.workingCopyRenewed = false;
    if (!SaveDatabase(state.console, state.config, state) || !state.workingCopyRenewed) {
      st.SkipWithError("the first save did not merge");
      break;
    }
    if (!SysopRenames(state, SysopsNextRecord, 8, 'T')) {
      st.SkipWithError("no edit");
      break;
    }
    st.ResumeTiming();
    state.workingCopyRenewed = false;
    const bool plain =
        SaveDatabase(state.console, state.config, state) && !state.workingCopyRenewed;
    st.PauseTiming();
    if (!PutUsersBack()) {
      st.SkipWithError("users.qdv not put back as generated");
      break;
    }
    st.ResumeTiming();
    if (!plain) {
      st.SkipWithError("the second save was no plain save");
      break;
    }
  }
}
BENCHMARK(BM_SaveAfterMergedSave)->Iterations(3)->Unit(benchmark::kMillisecond);

bool ReadAll(const char* path) {
  std::vector<char> buffer(1 << 20);
  const int fd = ::open(path, O_RDONLY);
  if (fd < 0) return false;
  while (::read(fd, buffer.data(), buffer.size()) > 0) {
  }
  return ::close(fd) == 0;
}

// The plain work beside the merged save: both files read once, one of their size written
// and put on disk, in 1 MB pieces.
void BM_ReadBothWriteOnce(benchmark::State& st) {
  Program p(kBigUsers);
  BrowserSession state = SessionOf(p.app);
  if (!OpenBrowser(p, state)) st.SkipWithError("item 1 did not open");
  state.db.Close();
  const std::uintmax_t size = fs::file_size("BIG/users.qdv");
  for (auto _ : st) {
    st.PauseTiming();
    ::sync();
    st.ResumeTiming();
    if (!ReadAll("BIG/users.qdv") || !ReadAll("BIG/2users.qdv")) {
      st.SkipWithError("no read");
      break;
    }
    const int fd = ::open("BIG/written.qdv", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string block(1 << 20, 'x');
    for (std::uintmax_t left = size; fd >= 0 && left > 0;) {
      const std::size_t piece =
          static_cast<std::size_t>(std::min<std::uintmax_t>(left, block.size()));
      if (::write(fd, block.data(), piece) != static_cast<ssize_t>(piece)) break;
      left -= piece;
    }
    if (fd < 0 || ::fsync(fd) != 0 || ::close(fd) != 0) {
      st.SkipWithError("no write");
      break;  // the timer stops with the error
    }
    st.PauseTiming();
    fs::remove("BIG/written.qdv");
    st.ResumeTiming();
  }
}
BENCHMARK(BM_ReadBothWriteOnce)->Iterations(3)->Unit(benchmark::kMillisecond);

// Taking back a save that changed 1,000 records, after the mailbox appended 1,000 users
// since: the version and the file read, the file written with the records put back, put on
// disk and renamed. Beside BM_ReadBothWriteOnce.
void BM_UndoOfASave(benchmark::State& st) {
  Program p(kBigUsers);
  const std::string file = p.app.config.mailboxPath + SystemFileName(DatabaseKind::kUsers);
  for (auto _ : st) {
    st.PauseTiming();
    BrowserSession state = SessionOf(p.app);
    if (!OpenBrowser(p, state)) {
      st.SkipWithError("item 1 did not open");
      break;
    }
    if (!SysopRenames(state, SysopsRecord, 7, 'S') ||
        !SaveDatabase(state.console, state.config, state)) {
      st.SkipWithError("the save failed");
      break;
    }
    state.db.Close();
    std::string users;
    for (int k = 0; k < kChanges; ++k) users += UserRecord(kBigUsers + 1 + k);
    std::ofstream("BIG/users.qdv", std::ios::binary | std::ios::app) << users;
    UndoStore store;
    if (!store.Open("BIG", false, nullptr) || store.Entries().empty()) {
      st.SkipWithError("no version kept");
      break;
    }
    const UndoEntry entry = store.Entries().front();
    ::sync();
    st.ResumeTiming();
    const RecordUndoResult undone = UndoRecordOperation(file, entry);
    st.PauseTiming();
    bool dropped = true;
    for (const UndoEntry& e : store.Entries()) dropped = store.Drop(e) && dropped;
    if (!PutUsersBack()) {
      st.SkipWithError("users.qdv not put back as generated");
      break;
    }
    st.ResumeTiming();
    if (!dropped || !undone.done || undone.restored.size() != kChanges) {
      st.SkipWithError("the save was not taken back");
      break;
    }
  }
}
BENCHMARK(BM_UndoOfASave)->Iterations(3)->Unit(benchmark::kMillisecond);

long StatusKilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
  }
  return -1;
}

// The peak resident memory of the process over a whole session on the large database:
// opening, End, a search that finds nothing, mark all, a save. The peak is reset first.
void BM_PeakMemory(benchmark::State& st) {
  Program p(kBigUsers);
  long peak = 0;
  for (auto _ : st) {
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = StatusKilobytes("VmHWM:");
    p.console.PressScan(kScanF3);
    p.console.Press(kEnter);  // the term offered
    p.console.PressScan(kScanEnd);
    p.console.Press(' ');  // the function menu
    for (int i = 1; i < 4; ++i) p.console.PressScan(kScanDown);
    p.console.Press(kEnter);  // "Alle markieren"
    p.console.PressScan(kScanF10);
    p.app.remembered.searchTerm = "XYZZY";
    p.app.remembered.searchMode = 3;
    try {
      BrowseMenuChoice(p.app);
    } catch (const ScriptUsedUp&) {
      st.SkipWithError("the session did not end with the save");
    }
    peak = StatusKilobytes("VmHWM:");
    // The marked line as it stood when F10 was pressed.
    if (p.console.screen().RowText(21).rfind("Markiert: 999999 (", 0) != 0) {
      st.SkipWithError("mark all did not mark every user");
    }
    st.counters["rss_before_MB"] = static_cast<double>(before) / 1024;
  }
  st.counters["peak_rss_MB"] = static_cast<double>(peak) / 1024;
}
BENCHMARK(BM_PeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

struct Stop {};

// Hands the browser one key per iteration, so an iteration is the time from a key to the
// next read of the keyboard: the key's work and the redrawn screen.
class KeyFeeder : public VirtualConsole {
 public:
  KeyFeeder(benchmark::State& st, std::vector<std::uint8_t> scans) : st_(st), scans_(scans) {}
  Key PollKey() override { return Key(); }
  Key WaitKey() override {
    if (!st_.KeepRunning()) throw Stop{};
    return Key::Extended(scans_[next_++ % scans_.size()]);
  }

 private:
  benchmark::State& st_;
  std::vector<std::uint8_t> scans_;
  std::size_t next_ = 0;
};

// The keys alternate, so the cursor stays in the middle of the database.
void KeyCost(benchmark::State& st, std::vector<std::uint8_t> scans) {
  const int users = static_cast<int>(st.range(0));
  KeyFeeder console(st, scans);
  StillClock clock;
  NoRunner runner;
  App app{console, clock, runner};
  NeedMailboxes();
  app.config.mailboxPath = BoxPath(users);
  app.mainMenuChoice = MainItem::kUsers;
  app.browser.currentRecord = users / 2;
  app.browser.topRecord = users / 2 - 7;
  BrowserSession state = SessionOf(app);
  if (!LoadDatabase(app.console, app.config, app.board, ChosenDatabase(app), app.footerNotice,
                    state.db)) {
    st.SkipWithError("item 1 did not open");
    return;
  }
  state.ResetMarks(state.db.recordCount);
  try {
    RunBrowser(state);
  } catch (const Stop&) {
  }
}

void BM_CursorKey(benchmark::State& st) {
  KeyCost(st, {kScanDown, kScanUp});
}
BENCHMARK(BM_CursorKey)
    ->Arg(kSmallUsers)
    ->Arg(kBigUsers)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

void BM_PageKey(benchmark::State& st) {
  KeyCost(st, {kScanPageDown, kScanPageUp});
}
BENCHMARK(BM_PageKey)
    ->Arg(kSmallUsers)
    ->Arg(kBigUsers)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

void BM_EndKey(benchmark::State& st) {
  KeyCost(st, {kScanEnd, kScanHome});
}
BENCHMARK(BM_EndKey)
    ->Arg(kSmallUsers)
    ->Arg(kBigUsers)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dk

BENCHMARK_MAIN();
