// Timing a loop over a file against one buffered read of the same file, measured in the
// same iteration so that both meet the same load of the machine.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

// Reads `path` once in 64 KiB pieces; aborts unless it holds `expectedBytes`.
inline void ReadFileOnce(const char* path, std::size_t expectedBytes) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) std::abort();
  static char buffer[64 * 1024];
  std::size_t total = 0;
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, f)) > 0;) {
    total += got;
    benchmark::DoNotOptimize(buffer[got - 1]);
  }
  std::fclose(f);
  if (total != expectedBytes) std::abort();
}

inline double SecondsOf(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each iteration runs `read` and then `body`. Reported: the body's fastest run (as
// `bodyCounter`), the fastest read, and the median of the body's time over the read's time
// in the same iteration (x_read).
inline void MeasureAgainstRead(benchmark::State& state, const std::function<void()>& read,
                               const std::function<void()>& body,
                               const std::string& bodyCounter = "loop_ms") {
  std::vector<double> ratios;
  double fastest = 1e9;
  double fastestRead = 1e9;
  for (auto _ : state) {
    const double readTime = SecondsOf(read);
    const double bodyTime = SecondsOf(body);
    ratios.push_back(bodyTime / readTime);
    fastest = std::min(fastest, bodyTime);
    fastestRead = std::min(fastestRead, readTime);
  }
  std::sort(ratios.begin(), ratios.end());
  state.counters[bodyCounter] = fastest * 1000;
  state.counters["read_ms"] = fastestRead * 1000;
  state.counters["x_read"] = ratios[ratios.size() / 2];
}
