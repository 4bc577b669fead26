// The mail operations on large inputs, each beside the raw file work it cannot avoid:
// - import of a 2,097,152-byte file as AutoBIN, and export of that mail, beside one copy
//   of the file (read, write, flush to disk);
// - purge of a board of 20,000 mails with every second one erased, beside reading the work
//   list, writing the new list (flushed, renamed) and deleting the 10,000 files or moving
//   them into another directory;
// - the same purge from the command line keeping the old list and moving the 10,000 files
//   into the undo store, beside the purge that deletes them (purge --no-undo), with an
//   empty store and with one that holds nine such purges already.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "app/browse_menu_choice.h"
#include "db/browser_state.h"
#include "db/file_version.h"
#include "mailops/export_mail.h"
#include "mailops/import_mail.h"
#include "mailops/purge_board.h"
#include "mailops/purge_list.h"
#include "platform/dos_file.h"
#include "platform/virtual_console.h"

namespace dk {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMailBytes = 2097152;
constexpr int kBoardMails = 20000;

class StillClock : public Clock {
 public:
  LocalTime Now() override { return {2026, 3, 5, 9, 7, 45}; }
};

class NoRunner : public ProgramRunner {
 public:
  dk::ProgramEnd Run(const std::vector<std::string>&) override { return {true, 0}; }
};

// A mailbox below a fresh temporary directory, which is the current directory while it
// lives: box\ with box\temp and the user-mail board box\USER\TEST.
struct BenchBox {
  fs::path root;
  fs::path previous = fs::current_path();
  VirtualConsole console;
  StillClock clock;
  NoRunner runner;
  App app{console, clock, runner};

  BenchBox() {
    std::string pattern = (fs::temp_directory_path() / "dkbench-XXXXXX").string();
    root = ::mkdtemp(pattern.data());
    fs::current_path(root);
    fs::create_directories("box/temp");
    fs::create_directories("box/USER/TEST");
    app.config.mailboxPath = "box\\";
    app.init.myCall = "DL1ABC";
    app.init.boxAddress = "DB0XYZ.#BAY.DEU.EU";
    app.init.boxHeader = "[Bench]";
    app.mainMenuChoice = MainItem::kUserMail;
    app.board.Enter("TEST");
    app.board.ShowBelow("box\\USER");
  }
  ~BenchBox() {
    fs::current_path(previous);
    fs::remove_all(root);
  }

  static void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  // Opens the work list as the browser holds it inside the board.
  void OpenWorkList(BrowserSession& state, const std::string& rows) {
    Write("box/temp/dpkr2.tmp", rows);
    state.db.kind = DatabaseKind::kUserMail;
    state.db.fileName = "box\\temp\\dpkr2.tmp";
    state.db.file.Open(state.db.fileName, 128);
    state.db.recordCount = state.db.file.Count();
    state.ResetMarks(state.db.recordCount);
    dk::LevelFound found = app.board.found();
    found.lineCount = 0;
    app.board.ShowLevel(std::move(found));
  }

  void Import(BrowserSession& state, const std::string& name) {
    app.remembered.importName = name;
    console.Press(kEnter);  // AutoBIN
    console.Press(kEsc);    // the name offered
    ImportMail(state.console, state.clock, state.config, state.init, state.remembered, state);
  }
};

std::string MailData() {
  std::string data(kMailBytes, '\0');
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 131 + 7);
  return data;
}

// Read, write and flush to disk: what any copy of the bytes that survives a crash costs.
void RawCopy(const std::string& from, const std::string& to) {
  std::string bytes(kMailBytes, '\0');
  int in = ::open(from.c_str(), O_RDONLY);
  benchmark::DoNotOptimize(::read(in, bytes.data(), bytes.size()));
  ::close(in);
  int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  benchmark::DoNotOptimize(::write(out, bytes.data(), bytes.size()));
  ::fsync(out);
  ::close(out);
}

void BM_RawCopy2MB(benchmark::State& st) {
  BenchBox box;
  BenchBox::Write("data.bin", MailData());
  for (auto _ : st) {
    RawCopy("data.bin", "copy.bin");
    st.PauseTiming();
    fs::remove("copy.bin");  // the import and the export write new files too
    st.ResumeTiming();
  }
}
BENCHMARK(BM_RawCopy2MB)->Unit(benchmark::kMillisecond);

void BM_ImportAutoBin2MB(benchmark::State& st) {
  BenchBox box;
  BenchBox::Write("data.bin", MailData());
  BrowserSession state = SessionOf(box.app);
  // A board with a mail of an earlier slot, so every import makes the same name.
  const std::string older = "63593U0" + std::string(119, ' ') + "\r\n";
  BenchBox::Write("box/USER/TEST/LIST.QDV", older);
  for (auto _ : st) {
    box.Import(state, "data.bin");
    st.PauseTiming();
    fs::remove("box/USER/TEST/63593V0");
    BenchBox::Write("box/USER/TEST/LIST.QDV", older);
    st.ResumeTiming();
  }
}
BENCHMARK(BM_ImportAutoBin2MB)->Unit(benchmark::kMillisecond);

void BM_ExportAutoBin2MB(benchmark::State& st) {
  BenchBox box;
  fs::create_directory("in");
  const std::string data = MailData();
  BenchBox::Write("in/data.bin", data);
  BrowserSession state = SessionOf(box.app);
  box.Import(state, "in\\data.bin");
  std::ifstream list("box/USER/TEST/list.qdv", std::ios::binary);
  box.OpenWorkList(state, std::string(std::istreambuf_iterator<char>(list), {}));
  box.app.browser.currentRecord = 1;
  state.ReadAndDecode(1);
  for (auto _ : st) {
    ExportMail(state.console, state);
    st.PauseTiming();
    fs::remove("data.bin");
    st.ResumeTiming();
  }
  ExportMail(state.console, state);
  std::ifstream out("data.bin", std::ios::binary);
  if (std::string(std::istreambuf_iterator<char>(out), {}) != data)
    st.SkipWithError("the export differs from the imported file");
}
BENCHMARK(BM_ExportAutoBin2MB)->Unit(benchmark::kMillisecond);

std::string MailName(int i) {
  std::string digits = std::to_string(100000 + i);
  return "6" + digits.substr(1) + "0";
}

// 20,000 list lines, every second one erased, and the files of all of them.
std::string MakeBoard() {
  std::string rows;
  for (int i = 0; i < kBoardMails; ++i) {
    std::string line = MailName(i) + "<DL1ABC" + (i % 2 ? "E" : ">") + "TEST    ~      @DB0XYZ$" +
                       "6CLDL1ABCA30# 31%!#!!$|P" + std::string(15, '!') + "-";
    line.resize(126, ' ');
    rows += line + "\r\n";
    BenchBox::Write("box/USER/TEST/" + MailName(i), "mail");
  }
  BenchBox::Write("box/USER/TEST/LIST.QDV", rows);
  return rows;
}

void RestoreErasedFiles() {
  for (int i = 1; i < kBoardMails; i += 2) BenchBox::Write("box/USER/TEST/" + MailName(i), "mail");
}

// Reading the work list, writing the kept lines (put on disk, renamed over the list), and
// each erased mail's file deleted, or with `moveTo` renamed into that directory.
void RawPurge(benchmark::State& st, const std::string& moveTo) {
  BenchBox box;
  const std::string rows = MakeBoard();
  BenchBox::Write("box/temp/dpkr2.tmp", rows);
  if (!moveTo.empty()) fs::create_directories(moveTo);
  for (auto _ : st) {
    std::ifstream in("box/temp/dpkr2.tmp", std::ios::binary);
    std::string work(std::istreambuf_iterator<char>(in), {});
    std::string list;
    std::vector<std::string> erased;
    for (std::size_t at = 0; at + 128 <= work.size(); at += 128) {
      if (work[at + 14] == 'E') {
        erased.push_back("box/USER/TEST/" + work.substr(at, 7));
      } else {
        list.append(work, at, 128);
      }
    }
    int fd = ::open("box/USER/TEST/.list.tmp", O_WRONLY | O_CREAT | O_TRUNC, 0666);
    benchmark::DoNotOptimize(::write(fd, list.data(), list.size()));
    ::fsync(fd);
    ::close(fd);
    ::rename("box/USER/TEST/.list.tmp", "box/USER/TEST/LIST.QDV");
    for (const std::string& file : erased) {
      if (moveTo.empty()) {
        ::unlink(file.c_str());
      } else {
        ::rename(file.c_str(), (moveTo + "/" + file.substr(file.rfind('/') + 1)).c_str());
      }
    }
    st.PauseTiming();
    if (!moveTo.empty()) {
      fs::remove_all(moveTo);
      fs::create_directories(moveTo);
    }
    RestoreErasedFiles();
    st.ResumeTiming();
  }
}

void BM_RawPurge20000(benchmark::State& st) {
  RawPurge(st, "");
}
BENCHMARK(BM_RawPurge20000)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same, the files moved into another directory rather than deleted.
void BM_RawPurgeMoving20000(benchmark::State& st) {
  RawPurge(st, "box/kept");
}
BENCHMARK(BM_RawPurgeMoving20000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Purge20000(benchmark::State& st) {
  BenchBox box;
  const std::string rows = MakeBoard();
  for (auto _ : st) {
    st.PauseTiming();
    BrowserSession state = SessionOf(box.app);
    box.OpenWorkList(state, rows);
    st.ResumeTiming();
    PurgeBoard(state.console, state, "box");
    st.PauseTiming();
    if (fs::file_size("box/USER/TEST/LIST.QDV") != 128u * kBoardMails / 2) {
      st.SkipWithError("purge kept the wrong lines");
      break;  // the timer stays stopped with the error
    }
    RestoreErasedFiles();
    st.ResumeTiming();
  }
}
BENCHMARK(BM_Purge20000)->Unit(benchmark::kMillisecond)->Iterations(5);

PurgeKeeping KeepingInBox() {
  PurgeKeeping keeping;
  keeping.storeDirectory = "box";
  keeping.storeName = BoardListStoreName(DatabaseKind::kUserMail, "TEST");
  return keeping;
}

// `depotkeeper purge` of the board: with `keep`, into the undo store of box\ (holding
// `earlier` purges of the same size already), else deleting the files. Between runs the
// list and the erased files are written anew and the store is set back, untimed; with
// `onDisk` they are put on disk then, as a mailbox's mails are by the time they are purged
// (a deletion then frees their blocks, which a move does not).
void PurgeFromList(benchmark::State& st, bool keep, int earlier, bool onDisk) {
  BenchBox box;
  const std::string rows = MakeBoard();
  auto setBack = [&] {
    BenchBox::Write("box/USER/TEST/LIST.QDV", rows);
    RestoreErasedFiles();
    if (onDisk) ::sync();
  };
  for (int i = 0; i < earlier; ++i) {
    PurgeKeeping keeping = KeepingInBox();
    (void)PurgeList("box\\USER\\TEST", DatabaseKind::kUserMail, false, &keeping);
    setBack();
  }
  if (onDisk) ::sync();
  const fs::path store = "box/.dkundo";
  std::vector<fs::path> before;
  if (fs::exists(store))
    for (const auto& e : fs::directory_iterator(store)) before.push_back(e.path());
  for (auto _ : st) {
    PurgeKeeping keeping = KeepingInBox();
    const ListPurge purge =
        PurgeList("box\\USER\\TEST", DatabaseKind::kUserMail, false, keep ? &keeping : nullptr);
    st.PauseTiming();
    if (!purge.written || purge.removed != kBoardMails / 2 ||
        fs::file_size("box/USER/TEST/LIST.QDV") != 128u * kBoardMails / 2 ||
        fs::exists("box/USER/TEST/" + MailName(1)) || (keep && !keeping.versionKept)) {
      st.SkipWithError("the purge did not do its work");
      break;  // the timer stays stopped with the error
    }
    // The store as it was before this run: the run's own entry goes.
    if (fs::exists(store))
      for (const auto& e : fs::directory_iterator(store))
        if (std::find(before.begin(), before.end(), e.path()) == before.end())
          fs::remove_all(e.path());
    setBack();
    st.ResumeTiming();
  }
}

void BM_PurgeDeleting20000(benchmark::State& st) {
  PurgeFromList(st, false, 0, false);
}
BENCHMARK(BM_PurgeDeleting20000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PurgeKeeping20000(benchmark::State& st) {
  PurgeFromList(st, true, 0, false);
}
BENCHMARK(BM_PurgeKeeping20000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PurgeDeletingOnDisk20000(benchmark::State& st) {
  PurgeFromList(st, false, 0, true);
}
BENCHMARK(BM_PurgeDeletingOnDisk20000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PurgeKeepingOnDisk20000(benchmark::State& st) {
  PurgeFromList(st, true, 0, true);
}
BENCHMARK(BM_PurgeKeepingOnDisk20000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PurgeKeepingOnDiskInAFullStore20000(benchmark::State& st) {
  PurgeFromList(st, true, 9, true);
}
BENCHMARK(BM_PurgeKeepingOnDiskInAFullStore20000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace dk

BENCHMARK_MAIN();
