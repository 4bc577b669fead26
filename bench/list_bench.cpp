// `depotkeeper list users` on a large user database, 1,000,000 users (512 MB of users.qdv),
// generated in a fresh temporary directory that is removed at the end. Each against one
// plain buffered read of the same file (fread through a 64 KB buffer) in the same run:
// - `list users --csv`, every field of every user, written as UTF-8 to /dev/null;
// - `list users --where call=NOWHERE --where lastlogin<-1`: the conditions tested on every
//   record, nothing written, what a marking by condition costs beside reading the file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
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

#include "app/command_line.h"
#include "app/list_command.h"
#include "bench_dir.h"
#include "platform/clock.h"
#include "platform/text_output.h"
#include "read_ratio.h"

namespace {

namespace fs = std::filesystem;

constexpr int kUsers = 1'000'000;
constexpr int kIterations = 5;

void Put(std::string& record, std::size_t offset, std::size_t width, const std::string& text) {
  record.replace(offset, std::min(width, text.size()), text.substr(0, width));
}

void PutNumber(std::string& record, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) record[offset + i] = static_cast<char>(value >> (8 * i));
}

// Users as a mailbox holds them: call signs, names (some with umlauts and commas), home
// mailboxes, prompts, languages, passwords, times of the last years, counters.
void WriteMailbox() {
  std::mt19937 random(11);
  auto letter = [&] { return static_cast<char>('A' + random() % 26); };
  auto digit = [&] { return static_cast<char>('0' + random() % 10); };
  const char* names[] = {"Hans", "M\x81ller, Uli", "Maximilian", "Eva", "J\x94rg", "Jo", "Kai"};
  const char* areas[] = {".#BAY.DEU.EU", ".#NRW.DEU.EU", ".#HES.DEU.EU", ".AUT.EU", ""};
  const char* languages[] = {"DL", "GB", "F", "??"};
  fs::create_directories("MB/temp");
  std::ofstream out("MB/users.qdv", std::ios::binary);
  std::string r;
  for (int n = 1; n <= kUsers; ++n) {
    r.assign(512, '\0');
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
  std::ofstream("DPKR.CFG", std::ios::binary) << "QDVPATH MB\\\r\nEDITOR  vi\r\nDOS     1 \r\n";
}

void ReadOnce() {
  ReadFileOnce("MB/users.qdv", static_cast<std::size_t>(kUsers) * 512);
}

void List(const std::vector<std::string>& args) {
  const int devNull = ::open("/dev/null", O_WRONLY);
  dk::StdStream out(devNull);
  dk::StringOutput err;
  dk::SystemClock clock;
  const int status = dk::RunListCommand(dk::ParseCommandLine(args), clock, out, err);
  ::close(devNull);
  if (status != 0) std::abort();
}

void Measure(benchmark::State& state, const std::function<void()>& body) {
  MeasureAgainstRead(state, ReadOnce, body, "list_ms");
}

void BM_ListUsersCsv(benchmark::State& state) {
  Measure(state, [] { List({"list", "users", "--csv"}); });
}

void BM_ListUsersSelectingNone(benchmark::State& state) {
  Measure(state, [] {
    List({"list", "users", "--where", "call=NOWHERE", "--where", "lastlogin<-1"});
  });
}

BENCHMARK(BM_ListUsersCsv)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kIterations);
BENCHMARK(BM_ListUsersSelectingNone)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(kIterations);

}  // namespace

int main(int argc, char** argv) {
  BenchDir dir;
  WriteMailbox();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
