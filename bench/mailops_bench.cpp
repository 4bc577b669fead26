// The mail operations on large inputs, each beside the raw file work it cannot avoid:
// - import of a 2,097,152-byte file as AutoBIN, and export of that mail, beside one copy
//   of the file (read, write, flush to disk);
// - purge of a board of 20,000 mails with every second one erased, beside reading the work
//   list, writing the new list (flushed, renamed) and deleting the 10,000 files.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "app/browse_menu_choice.h"
#include "db/browser_state.h"
#include "mailops/export_mail.h"
#include "mailops/import_mail.h"
#include "mailops/purge_board.h"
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

void BM_RawPurge20000(benchmark::State& st) {
  BenchBox box;
  const std::string rows = MakeBoard();
  BenchBox::Write("box/temp/dpkr2.tmp", rows);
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
    for (const std::string& file : erased) ::unlink(file.c_str());
    st.PauseTiming();
    RestoreErasedFiles();
    st.ResumeTiming();
  }
}
BENCHMARK(BM_RawPurge20000)->Unit(benchmark::kMillisecond)->Iterations(5);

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

}  // namespace
}  // namespace dk

BENCHMARK_MAIN();
