// The file utilities against the cost of plain file work and against the system's own
// tools on the same files in the same run:
// - the record sort of 100,000 user-sized records (51 MB) against reading the file once
//   and writing it once (with and without putting it on disk, as the sort does), and the
//   same sort keeping the file it replaces in the undo store;
// - the text sort of 1,000,000 lines (about 50 MB) against GNU sort -f -s with LC_ALL=C;
// - the append of a 50 MiB and of a 100 MiB file (above the 64 MiB held in memory) into a
//   BID file the mailbox appends to meanwhile, against cat appending the same file to it.
// Everything happens in a fresh temporary directory, which is removed at the end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bench_dir.h"
#include "platform/stream_file.h"
#include "platform/virtual_console.h"
#include "tools/append_copy.h"
#include "tools/record_sort.h"
#include "tools/text_sort.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kRecordSize = 512;
constexpr std::size_t kRecords = 100'000;
constexpr std::size_t kLines = 1'000'000;
constexpr int kIterations = 5;

void WriteFile(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
}

const std::string& Letters() {
  static const std::string letters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 -";
  return letters;
}

// Records that start with a random call-sign-like key and go on with random bytes.
std::string RecordFile() {
  std::mt19937_64 random(42);
  std::string bytes(kRecords * kRecordSize, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] =
        i % kRecordSize < 16 ? Letters()[random() % Letters().size()] : static_cast<char>(random());
  }
  return bytes;
}

// Lines of 10 to 90 random letters, digits and blanks, about 52 bytes with the CR LF.
std::string TextFile() {
  std::mt19937_64 random(7);
  std::string text;
  text.reserve(kLines * 53);
  for (std::size_t line = 0; line < kLines; ++line) {
    const std::size_t length = 10 + random() % 81;
    for (std::size_t i = 0; i < length; ++i) text += Letters()[random() % Letters().size()];
    text += "\r\n";
  }
  return text;
}

// Starts a program from an argument vector, with its standard output in `output` when
// given (opened for appending), and waits for it.
void RunProgram(std::vector<std::string> args, const char* output = nullptr) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = {"LC_ALL=C", "PATH=/usr/bin:/bin"};
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (output) {
    posix_spawn_file_actions_addopen(&actions, 1, output, O_WRONLY | O_APPEND | O_CREAT, 0666);
  }
  pid_t pid;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) std::abort();
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
}

void BM_RecordSort(benchmark::State& state) {
  const std::string original = RecordFile();
  dk::VirtualConsole console;
  for (auto _ : state) {
    state.PauseTiming();
    WriteFile("users.qdv", original);
    state.ResumeTiming();
    if (dk::SortRecordFile(console, "users.qdv", kRecordSize) != dk::SortOutcome::Sorted) {
      std::abort();
    }
  }
  state.SetBytesProcessed(state.iterations() * original.size());
}

// The sort of a file of the mailbox directory (here the current one): the old file kept as
// a version, the sorted one read once more for the manifest's hash.
void BM_RecordSortKeepingItsVersion(benchmark::State& state) {
  const std::string original = RecordFile();
  dk::VirtualConsole console;
  for (auto _ : state) {
    state.PauseTiming();
    WriteFile("users.qdv", original);
    state.ResumeTiming();
    dk::SortVersion version;
    if (!version.Prepare(std::string(), "users.qdv") ||
        dk::SortRecordFile(console, "users.qdv", kRecordSize, dk::kSortMemoryBudget, nullptr,
                           &version) != dk::SortOutcome::Sorted ||
        !version.Finish().empty()) {
      std::abort();
    }
  }
  state.SetBytesProcessed(state.iterations() * original.size());
}

// Reading the file once and writing it once under another name, as plainly as possible.
void BM_ReadAndWriteOnce(benchmark::State& state) {
  const bool sync = state.range(0) != 0;
  WriteFile("users.qdv", RecordFile());
  for (auto _ : state) {
    dk::InputFile in;
    std::string bytes;
    dk::OutputFile out;
    if (!in.Open("users.qdv") || !in.Read(bytes, in.length()) || !out.Create("copy.qdv") ||
        !out.Write(bytes) || !out.Finish(sync)) {
      std::abort();
    }
  }
  state.SetBytesProcessed(state.iterations() * kRecords * kRecordSize);
}

void BM_TextSort(benchmark::State& state) {
  const std::string original = TextFile();
  for (auto _ : state) {
    state.PauseTiming();
    WriteFile("lines.txt", original);
    state.ResumeTiming();
    if (!dk::SortTextFile("lines.txt")) std::abort();
  }
  state.SetBytesProcessed(state.iterations() * original.size());
}

void BM_GnuSort(benchmark::State& state) {
  const std::string original = TextFile();
  WriteFile("lines.txt", original);
  for (auto _ : state) RunProgram({"sort", "-f", "-s", "-o", "sorted.txt", "lines.txt"});
  state.SetBytesProcessed(state.iterations() * original.size());
}

// The mailbox at work on the target: appends a 34-byte BID with O_APPEND every
// millisecond while it lives, as the tool and cat append to the same file.
class LiveMailbox {
 public:
  explicit LiveMailbox(const char* target) {
    pid_ = ::fork();
    if (pid_ != 0) return;
    const int fd = ::open(target, O_WRONLY | O_APPEND);
    const std::string bid = std::string(32, 'M') + "\r\n";
    for (;;) {
      if (fd < 0 || ::write(fd, bid.data(), bid.size()) != static_cast<ssize_t>(bid.size()))
        ::_exit(1);
      ::usleep(1000);
    }
  }
  ~LiveMailbox() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }

 private:
  pid_t pid_ = -1;
};

// The target before each round: 10,000 BIDs.
void RenewTarget() {
  WriteFile("bids2.qdv", std::string(10'000 * 34, 'B'));
}

// The append of state.range(0) MiB into the live BID file: below 64 MiB from memory, above
// through a private copy beside the target.
void BM_Append(benchmark::State& state) {
  const std::size_t bytes = static_cast<std::size_t>(state.range(0)) << 20;
  WriteFile("big.qdv", std::string(bytes, 'x'));
  for (auto _ : state) {
    state.PauseTiming();
    RenewTarget();
    std::optional<LiveMailbox> mailbox(std::in_place, "bids2.qdv");
    state.ResumeTiming();
    dk::FileAppend append;
    if (!append.Open("bids2.qdv", "big.qdv") ||
        append.Copy().outcome != dk::AppendOutcome::Appended) {
      std::abort();
    }
    state.PauseTiming();
    mailbox.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_CatAppend(benchmark::State& state) {
  const std::size_t bytes = static_cast<std::size_t>(state.range(0)) << 20;
  WriteFile("big.qdv", std::string(bytes, 'x'));
  for (auto _ : state) {
    state.PauseTiming();
    RenewTarget();
    std::optional<LiveMailbox> mailbox(std::in_place, "bids2.qdv");
    state.ResumeTiming();
    RunProgram({"cat", "big.qdv"}, "bids2.qdv");
    state.PauseTiming();
    mailbox.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * bytes);
}

BENCHMARK(BM_RecordSort)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kIterations);
BENCHMARK(BM_RecordSortKeepingItsVersion)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(kIterations);
BENCHMARK(BM_ReadAndWriteOnce)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("sync")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(kIterations);
BENCHMARK(BM_TextSort)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kIterations);
BENCHMARK(BM_GnuSort)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kIterations);
BENCHMARK(BM_Append)
    ->Arg(50)
    ->Arg(100)
    ->ArgName("MiB")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(kIterations);
BENCHMARK(BM_CatAppend)
    ->Arg(50)
    ->Arg(100)
    ->ArgName("MiB")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(kIterations);

}  // namespace

int main(int argc, char** argv) {
  BenchDir dir;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
