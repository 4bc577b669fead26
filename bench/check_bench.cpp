// The mailbox check on a generated mailbox of 5,000 user boards with 20 mails each and
// 100,000 users (make_demo --boards 5000 --mails 20 --users 100000), next to the plain
// work it stands for in the same iterations: every directory of the tree listed and every
// file the check reads read once, whole (as find and cat would), and the length of the
// three record files, which the check only measures. And `depotkeeper check` on a small
// mailbox one of whose lists is 128 MB of zeros (two findings a row, a million rows): its
// peak memory and its lines of output.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/mailbox_init.h"
#include "app/tool_config.h"
#include "bench_dir.h"
#include "check/mailbox_check.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

void MakeMailbox(const std::string& boards = "5000", const std::string& mails = "20",
                 const std::string& users = "100000") {
  std::vector<std::string> args = {
      DK_BINARY_DIR "/make_demo", ".", "--boards", boards, "--mails", mails, "--users", users};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) std::abort();
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (::waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    std::abort();
}

bool IsRecordFile(const char* name) {
  const std::string n = name;
  return n == "users.qdv" || n == "hadr2.qdv" || n == "bids2.qdv";
}

// Lists the directory and everything below it; reads each file whole, measures the record
// files. Gives the bytes read.
std::size_t ListAndRead(const std::string& dir, std::vector<char>& buffer) {
  std::size_t bytes = 0;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return 0;
  while (dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = dir + "/" + name;
    if (e->d_type == DT_DIR) {
      bytes += ListAndRead(path, buffer);
      continue;
    }
    if (IsRecordFile(e->d_name)) {
      struct stat st;
      if (::stat(path.c_str(), &st) == 0) bytes += 1;
      continue;
    }
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) continue;
    ssize_t n;
    while ((n = ::read(fd, buffer.data(), buffer.size())) > 0) bytes += static_cast<std::size_t>(n);
    ::close(fd);
  }
  ::closedir(d);
  return bytes;
}

double Seconds(Clock::time_point from) {
  return std::chrono::duration<double>(Clock::now() - from).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void BM_CheckVersusListAndRead(benchmark::State& state) {
  BenchDir dir;
  MakeMailbox();
  dk::ToolConfig config;
  dk::ReadToolConfig(config);
  dk::MailboxInit init;
  dk::ReadMailboxInit(config, init);
  std::vector<char> buffer(1 << 16);
  std::vector<double> plain, check, ratio;
  std::size_t findings = 0, filesRead = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    benchmark::DoNotOptimize(ListAndRead(".", buffer));
    plain.push_back(Seconds(start));
    start = Clock::now();
    dk::CheckReport report;
    dk::CheckMailbox(config, init, report);
    check.push_back(Seconds(start));
    state.SetIterationTime(check.back());
    ratio.push_back(check.back() / plain.back());
    findings = report.findings().size();
    filesRead = report.filesRead();
  }
  state.counters["check_s"] = Median(check);
  state.counters["list_read_s"] = Median(plain);
  state.counters["check_to_list_read"] = Median(ratio);
  state.counters["files_read"] = static_cast<double>(filesRead);
  state.counters["findings"] = static_cast<double>(findings);
}

BENCHMARK(BM_CheckVersusListAndRead)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The real binary's check, its output to `out`: its peak resident memory in bytes.
long CheckPeakMemory(const std::string& out) {
  std::string program = DK_BINARY_DIR "/depotkeeper", command = "check";
  char* argv[] = {program.data(), command.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ) != 0) std::abort();
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  rusage usage{};
  if (::wait4(pid, &status, 0, &usage) < 0 || !WIFEXITED(status)) std::abort();
  return usage.ru_maxrss * 1024L;
}

void BM_CheckZeroFilledList(benchmark::State& state) {
  namespace fs = std::filesystem;
  BenchDir dir;
  MakeMailbox("10", "2", "10");
  fs::path list;
  for (const auto& entry : fs::recursive_directory_iterator("."))
    if (entry.path().filename() == "LIST.QDV") list = entry.path();
  if (list.empty()) std::abort();
  {
    std::ofstream zeros(list, std::ios::binary | std::ios::trunc);
    const std::string block(1 << 20, '\0');
    for (int i = 0; i < 128; ++i) zeros.write(block.data(), block.size());
  }
  long peak = 0;
  std::vector<double> seconds;
  for (auto _ : state) {
    const auto start = Clock::now();
    peak = CheckPeakMemory("out.txt");
    seconds.push_back(Seconds(start));
    state.SetIterationTime(seconds.back());
  }
  std::ifstream out("out.txt", std::ios::binary);
  const auto lines = std::count(std::istreambuf_iterator<char>(out), {}, '\n');
  state.counters["check_s"] = Median(seconds);
  state.counters["peak_mb"] = static_cast<double>(peak) / (1 << 20);
  state.counters["lines"] = static_cast<double>(lines);
}

BENCHMARK(BM_CheckZeroFilledList)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
