// `depotkeeper list users` on a large user database, 1,000,000 users (512 MB of users.qdv),
// generated in a fresh temporary directory that is removed at the end. Each against one
// plain buffered read of the same file (fread through a 64 KB buffer) in the same run:
// - `list users --csv`, every field of every user, written as UTF-8 to /dev/null;
// - `list users`, the same as text lines with tabs;
// - `list users --where call=NOWHERE --where lastlogin<-1`: the conditions tested on every
//   record, nothing written, what a marking by condition costs beside reading the file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/list_command.h"
#include "bench_dir.h"
#include "bench_users.h"
#include "platform/clock.h"
#include "platform/text_output.h"
#include "read_ratio.h"

namespace {

constexpr int kUsers = 1'000'000;
constexpr int kIterations = 5;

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

void BM_ListUsersText(benchmark::State& state) {
  Measure(state, [] { List({"list", "users"}); });
}

void BM_ListUsersSelectingNone(benchmark::State& state) {
  Measure(state, [] {
    List({"list", "users", "--where", "call=NOWHERE", "--where", "lastlogin<-1"});
  });
}

BENCHMARK(BM_ListUsersCsv)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kIterations);
BENCHMARK(BM_ListUsersText)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kIterations);
BENCHMARK(BM_ListUsersSelectingNone)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(kIterations);

}  // namespace

int main(int argc, char** argv) {
  BenchDir dir;
  WriteUsers({.count = kUsers, .seed = 11});
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
