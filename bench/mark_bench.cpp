// The marking functions of the menu "Auswahl..." on a generated user database of
// 1,000,000 users (512 MB), the browser opened on it as its main-menu item opens it, each
// against reading the same file once with a plain buffered read (fread through a 64 KB
// buffer) in the same run:
// - marking by a condition on a date ("Last login < -N"), which marks about a third;
// - marking by a condition that holds for none ("Rufzeichen = NOWHERE");
// - marking the duplicates of the call signs, and the empty slots.
// Everything happens in a fresh temporary directory, which is removed at the end.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

#include "bench_dir.h"
#include "bench_users.h"
#include "browser/mark_selection.h"
#include "db/browser_state.h"
#include "db/record_condition.h"
#include "db/record_fields.h"
#include "read_ratio.h"

namespace {

constexpr int kUsers = 1'000'000;
constexpr int kIterations = 5;

void ReadOnce() {
  ReadFileOnce("MB/2users.qdv", static_cast<std::size_t>(kUsers) * 512);
}

void Measure(benchmark::State& state, const std::function<void()>& body) {
  MeasureAgainstRead(state, ReadOnce, body);
}

dk::Condition ConditionOf(std::string_view field, dk::Comparison comparison,
                          std::string_view value) {
  UserBrowser& b = TheUserBrowser();
  std::string why;
  const std::optional<dk::Condition> condition =
      dk::MakeCondition(dk::DatabaseKind::kUsers, *dk::FieldIndex(dk::DatabaseKind::kUsers, field),
                        comparison, value, dk::DateStyle::kGerman, dk::DayOf(b.clock.Now()), &why);
  if (!condition) std::abort();
  return *condition;
}

void BM_PlainRead(benchmark::State& state) {
  TheUserBrowser();  // the working copy exists
  Measure(state, ReadOnce);
}

void BM_MarkByDate(benchmark::State& state) {
  UserBrowser& b = TheUserBrowser();
  const dk::Condition condition = ConditionOf("lastlogin", dk::Comparison::kLess, "-1800");
  Measure(state, [&] {
    dk::MarkByCondition(b.state, condition, dk::MarkAction::kMarkAnew);
    if (b.state.markedCount() < kUsers / 4) std::abort();
  });
}

void BM_MarkByTextMeetingNone(benchmark::State& state) {
  UserBrowser& b = TheUserBrowser();
  const dk::Condition condition = ConditionOf("call", dk::Comparison::kEqual, "NOWHERE");
  Measure(state, [&] {
    dk::MarkByCondition(b.state, condition, dk::MarkAction::kMarkAnew);
    if (b.state.markedCount() != 0) std::abort();
  });
}

void BM_MarkDuplicates(benchmark::State& state) {
  UserBrowser& b = TheUserBrowser();
  Measure(state, [&] {
    b.state.DropMarks();
    dk::MarkDuplicates(b.state);
  });
}

void BM_MarkEmptySlots(benchmark::State& state) {
  UserBrowser& b = TheUserBrowser();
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
  WriteUsers({.count = kUsers, .seed = 7, .emptyOneIn = 200});
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
