// The marking functions of the menu "Auswahl..." on a generated user database of
// 1,000,000 users (512 MB), the browser opened on it as its main-menu item opens it, each
// against reading the same file once with a plain buffered read (fread through a 64 KB
// buffer) in the same run:
// - marking by a condition on a date ("Last login < -N"), which marks about half;
// - marking by a condition that holds for none ("Rufzeichen = NOWHERE");
// - marking the duplicates of the call signs, and the empty slots.
// Everything happens in a fresh temporary directory, which is removed at the end.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/browse_menu_choice.h"
#include "bench_dir.h"
#include "browser/load_database.h"
#include "browser/mark_selection.h"
#include "db/browser_state.h"
#include "db/record_condition.h"
#include "db/record_fields.h"
#include "platform/virtual_console.h"
#include "read_ratio.h"

namespace {

namespace fs = std::filesystem;

constexpr int kUsers = 1'000'000;
constexpr int kIterations = 5;
const char* const kMailboxPath = "MB\\";

void Put(std::string& record, std::size_t offset, std::size_t width, const std::string& text) {
  record.replace(offset, std::min(width, text.size()), text.substr(0, width));
}

void PutNumber(std::string& record, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) record[offset + i] = static_cast<char>(value >> (8 * i));
}

// Users as a mailbox holds them: call signs (some repeated), names, home mailboxes,
// prompts, languages, passwords, times of the last years and counters; one in 200 slots
// erased.
void WriteUserFile() {
  std::mt19937 random(7);
  auto letter = [&] { return static_cast<char>('A' + random() % 26); };
  auto digit = [&] { return static_cast<char>('0' + random() % 10); };
  const char* names[] = {"Hans", "Uli", "Maximilian", "Eva", "Bartholomaeus", "Jo", "Kai"};
  const char* areas[] = {".#BAY.DEU.EU", ".#NRW.DEU.EU", ".#HES.DEU.EU", ".AUT.EU", ""};
  const char* languages[] = {"DL", "GB", "F", "??"};
  fs::create_directories("MB/temp");
  std::ofstream out("MB/users.qdv", std::ios::binary);
  std::string r;
  for (int n = 1; n <= kUsers; ++n) {
    r.assign(512, '\0');
    if (n > 1 && random() % 200 == 0) {
      out.write(r.data(), static_cast<std::streamsize>(r.size()));
      continue;
    }
    const std::string call = {letter(), letter(), digit(), letter(), letter(), letter()};
    const std::string home = {'Q', letter(), '0', letter(), letter(), letter()};
    Put(r, 0, 7, call);
    if (random() % 50) Put(r, 7, 15, names[random() % 7]);
    if (random() % 40) Put(r, 22, 25, home + areas[random() % 5]);
    Put(r, 47, 21, call + " de " + home + ">");
    Put(r, 68, 4, languages[random() % 4]);
    Put(r, 72, 40, std::string(8, letter()));
    for (int i = 0; i < 3; ++i) PutNumber(r, 219 + 4 * i, 1500000000 + random() % 250000000);
    for (int i = 0; i < 4; ++i) PutNumber(r, 231 + 4 * i, random() % 5000);
    out.write(r.data(), static_cast<std::streamsize>(r.size()));
  }
}

// The browser on the user database, opened as its main-menu item opens it; today is
// 01.01.2025, so that "-N" counts back into the times of the file.
struct Browser {
  dk::VirtualConsole console;
  struct : dk::Clock {
    dk::LocalTime Now() override { return {2025, 1, 1, 12, 0, 0}; }
  } clock;
  struct : dk::ProgramRunner {
    dk::ProgramEnd Run(const std::vector<std::string>&) override { return {true, 0}; }
  } runner;
  dk::App app{console, clock, runner};
  dk::BrowserSession state = dk::SessionOf(app);

  Browser() {
    app.config.mailboxPath = kMailboxPath;
    app.mainMenuChoice = dk::MainItem::kUsers;
    state.db.kind = dk::DatabaseKind::kUsers;
    if (!dk::LoadDatabase(app.console, app.config, app.board, ChosenDatabase(app), app.footerNotice,
                          state.db))
      std::abort();
    state.ResetMarks(state.db.recordCount);
  }
};

Browser& TheBrowser() {
  static Browser browser;
  return browser;
}

void ReadOnce() {
  ReadFileOnce("MB/2users.qdv", static_cast<std::size_t>(kUsers) * 512);
}

void Measure(benchmark::State& state, const std::function<void()>& body) {
  MeasureAgainstRead(state, ReadOnce, body);
}

dk::Condition ConditionOf(std::string_view field, dk::Comparison comparison,
                          std::string_view value) {
  Browser& b = TheBrowser();
  std::string why;
  const std::optional<dk::Condition> condition =
      dk::MakeCondition(dk::DatabaseKind::kUsers, *dk::FieldIndex(dk::DatabaseKind::kUsers, field),
                        comparison, value, dk::DateStyle::kGerman, dk::DayOf(b.clock.Now()), &why);
  if (!condition) std::abort();
  return *condition;
}

void BM_PlainRead(benchmark::State& state) {
  TheBrowser();  // the working copy exists
  Measure(state, ReadOnce);
}

void BM_MarkByDate(benchmark::State& state) {
  Browser& b = TheBrowser();
  const dk::Condition condition = ConditionOf("lastlogin", dk::Comparison::kLess, "-1800");
  Measure(state, [&] {
    dk::MarkByCondition(b.state, condition, dk::MarkAction::kMarkAnew);
    if (b.state.markedCount() < kUsers / 4) std::abort();
  });
}

void BM_MarkByTextMeetingNone(benchmark::State& state) {
  Browser& b = TheBrowser();
  const dk::Condition condition = ConditionOf("call", dk::Comparison::kEqual, "NOWHERE");
  Measure(state, [&] {
    dk::MarkByCondition(b.state, condition, dk::MarkAction::kMarkAnew);
    if (b.state.markedCount() != 0) std::abort();
  });
}

void BM_MarkDuplicates(benchmark::State& state) {
  Browser& b = TheBrowser();
  Measure(state, [&] {
    b.state.DropMarks();
    dk::MarkDuplicates(b.state);
  });
}

void BM_MarkEmptySlots(benchmark::State& state) {
  Browser& b = TheBrowser();
  Measure(state, [&] {
    b.state.DropMarks();
    dk::MarkEmptySlots(b.state);
    if (b.state.markedCount() == 0) std::abort();
  });
}

BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kIterations);
BENCHMARK(BM_MarkByDate)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kIterations);
BENCHMARK(BM_MarkByTextMeetingNone)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(kIterations);
BENCHMARK(BM_MarkDuplicates)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kIterations);
BENCHMARK(BM_MarkEmptySlots)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kIterations);

}  // namespace

int main(int argc, char** argv) {
  BenchDir dir;
  WriteUserFile();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
