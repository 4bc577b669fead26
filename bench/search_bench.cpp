// The loops that look at every record of the user database, on a generated file of
// 100,000 users (51 MB), each against reading the same file once with a plain buffered
// read (fread through a 64 KB buffer) in the same run:
// - a search that finds nothing (the term is looked for in every record);
// - marking all records, and inverting the marks;
// - the user statistics.
// Everything happens in a fresh temporary directory, which is removed at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench_dir.h"
#include "bench_users.h"
#include "boards/user_statistics.h"
#include "browser/search.h"
#include "db/browser_state.h"
#include "read_ratio.h"

namespace {

namespace fs = std::filesystem;

constexpr int kUsers = 100'000;
constexpr int kIterations = 20;

// Users as a mailbox holds them: call signs, names, home mailboxes with their hierarchical
// addresses, prompts, languages, passwords, times and counters; a few with fields missing.
void WriteUserFile() {
  std::mt19937 random(7);
  auto letter = [&] { return static_cast<char>('A' + random() % 26); };
  auto digit = [&] { return static_cast<char>('0' + random() % 10); };
  const char* names[] = {"Hans", "Uli", "Maximilian", "Eva", "Bartholomaeus", "Jo", "Kai"};
  const char* areas[] = {".#BAY.DEU.EU", ".#NRW.DEU.EU", ".#HES.DEU.EU", ".AUT.EU", ""};
  const char* languages[] = {"DL", "GB", "F", "??"};
  std::string file;
  file.reserve(static_cast<std::size_t>(kUsers) * 512);
  for (int n = 1; n <= kUsers; ++n) {
    std::string r(512, '\0');
    const std::string call = {letter(), letter(), digit(), letter(), letter(), letter()};
    const std::string home = {'Q', letter(), '0', letter(), letter(), letter()};
    PutText(r, 0, 7, call);
    if (random() % 50) PutText(r, 7, 15, names[random() % 7]);
    if (random() % 40) PutText(r, 22, 25, home + areas[random() % 5]);
    PutText(r, 47, 21, call + " de " + home + ">");
    PutText(r, 68, 4, languages[random() % 4]);
    PutText(r, 72, 40, std::string(8, letter()));
    for (int i = 0; i < 4; ++i) r[219 + 4 * i] = static_cast<char>(random());
    r[213] = static_cast<char>(random() % 3);
    r[364] = 1;
    r[373] = static_cast<char>(255);
    file += r;
  }
  fs::create_directories("MB/temp");
  std::ofstream("MB/users.qdv", std::ios::binary).write(file.data(), std::streamsize(file.size()));
}

void ReadOnce() {
  ReadFileOnce("MB/2users.qdv", static_cast<std::size_t>(kUsers) * 512);
}

void Measure(benchmark::State& state, const std::function<void()>& body) {
  MeasureAgainstRead(state, ReadOnce, body);
}

void BM_PlainRead(benchmark::State& state) {
  TheUserBrowser();  // the working copy exists
  Measure(state, ReadOnce);
}

void BM_SearchFindingNothing(benchmark::State& state) {
  UserBrowser& b = TheUserBrowser();
  b.app.remembered.searchTerm = "NOWHERE";
  Measure(state, [&] {
    b.app.browser.currentRecord = 1;
    b.console.Press(dk::kEnter);  // the term offered again
    dk::RunSearch(b.state, dk::BrowserFunction::kFindNext);
    if (b.app.browser.currentRecord != 1) std::abort();
  });
}

void BM_MarkAll(benchmark::State& state) {
  UserBrowser& b = TheUserBrowser();
  Measure(state, [&] {
    b.state.DropMarks();
    dk::RunSearch(b.state, dk::BrowserFunction::kMarkAll);
    if (b.state.markedCount() != kUsers - 1) std::abort();
  });
}

void BM_InvertMarks(benchmark::State& state) {
  UserBrowser& b = TheUserBrowser();
  b.state.DropMarks();
  Measure(state, [&] { dk::RunSearch(b.state, dk::BrowserFunction::kInvertMarks); });
}

void BM_UserStatistics(benchmark::State& state) {
  UserBrowser& b = TheUserBrowser();
  Measure(state, [&] {
    b.console.PressAfterPolls(dk::Key::Char('x'), 1 << 30);  // the key the result waits for
    dk::UserStatistics(b.state.console, b.state);
  });
}

BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kIterations);
BENCHMARK(BM_SearchFindingNothing)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(kIterations);
BENCHMARK(BM_MarkAll)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kIterations);
BENCHMARK(BM_InvertMarks)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kIterations);
BENCHMARK(BM_UserStatistics)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kIterations);

}  // namespace

int main(int argc, char** argv) {
  BenchDir dir;
  WriteUserFile();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
