// A command stopped by SIGTERM, SIGINT or SIGHUP at each change it makes to the file system
// (played in a child: the signal raised right before change k) ends as the signal ends it
// and leaves none of its working files: no sort.tmp, no temporary file of a replace, no
// lock. The file it works on is wholly the old one or wholly the new one. The real binary
// installs the same handlers for its commands.
#include "platform/command_signals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <thread>

#include "app/command_line.h"
#include "app/erase_command.h"
#include "app/file_commands.h"
#include "app/purge_command.h"
#include "platform/fault_injection.h"
#include "platform/text_output.h"
#include "support/sound_mailbox.h"

extern char** environ;

namespace dk {
namespace {

namespace fs = std::filesystem;

// Runs `command` in a child stopped by `signal` right before its file change number `at`.
// The child's wait status.
int RunStoppedAt(const std::function<void()>& command, int signal, std::int64_t at) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::alarm(10);
    command_signals::Install();
    ResetFileChanges();
    RunBeforeFileChanges([=](std::int64_t change) {
      if (change == at) ::raise(signal);
    });
    command();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

// The tool's working files below `root`: sort.tmp, a replace's ".NAME.dk....tmp", erase's
// work list of a board, a lock.
std::vector<std::string> WorkingFilesBelow(const std::string& root) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string name = entry.path().filename().string();
    const bool replaceTemp = name.starts_with(".") && name.ends_with(".tmp");
    const bool eraseWorkList = name.starts_with("dkerase");
    if (name == "sort.tmp" || replaceTemp || eraseWorkList || name.ends_with(".dklock"))
      found.push_back(name);
  }
  return found;
}

struct StoppedCommand {
  const char* name;
  std::function<void(const testing::TempDir&)> write;
  std::function<void()> run;
  const char* file;  // the file the command replaces
  std::string before, after;
};

std::string Records() {
  return "HEAD0000ddddddddccccccccbbbbbbbbaaaaaaaa";
}

testing::ListLine Erased(testing::ListLine mail) {
  mail.state = 'E';
  return mail;
}

std::vector<StoppedCommand> Commands() {
  const testing::SoundMailbox sound;  // for its mails
  const std::string list = sound.user1.Bytes() + Erased(sound.user2).Bytes();
  const std::string unerased = sound.user1.Bytes() + sound.user2.Bytes();
  return {
      {"Sort", [](const testing::TempDir& dir) { dir.Write("data.qdv", Records()); },
       [] {
         StringOutput err;
         (void)RunSortCommand({"data.qdv", "8"}, false, err);
       },
       "data.qdv", Records(), "HEAD0000aaaaaaaabbbbbbbbccccccccdddddddd"},
      {"Purge",
       [list](const testing::TempDir& dir) {
         dir.Write(std::string(testing::SoundMailbox::kUserBoard) + "LIST.QDV", list);
       },
       [] {
         StringOutput out, err;
         (void)RunPurgeCommand(ParseCommandLine({"purge", "QA1ABC"}), out, err);
       },
       "BOX/USER/QA1ABC/LIST.QDV", list, sound.user1.Bytes()},
      {"Board erase",
       [unerased](const testing::TempDir& dir) {
         dir.Write(std::string(testing::SoundMailbox::kUserBoard) + "LIST.QDV", unerased);
       },
       [] {
         StringOutput out, err;
         SystemClock clock;
         (void)RunEraseCommand(ParseCommandLine({"erase", "QA1ABC", "--where", "file=1000002"}),
                               clock, out, err);
       },
       "BOX/USER/QA1ABC/LIST.QDV", unerased, list},
  };
}

TEST(CommandSignals, AStoppedCommandLeavesNoWorkingFile) {
  for (const StoppedCommand& command : Commands()) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
      int stopped = 0;
      for (std::int64_t at = 1;; ++at) {
        SCOPED_TRACE(std::string(command.name) + " stopped by " + strsignal(signal) +
                     " before change " + std::to_string(at));
        testing::SoundMailbox box;
        command.write(box.dir);
        const int status = RunStoppedAt(command.run, signal, at);
        if (WIFEXITED(status)) {
          EXPECT_EQ(box.dir.Read(command.file), command.after);
          break;
        }
        ++stopped;
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_EQ(WorkingFilesBelow(box.dir.path()), std::vector<std::string>{});
        const std::string now = box.dir.Read(command.file);
        EXPECT_TRUE(now == command.before || now == command.after) << now;
        ASSERT_LT(at, 200);
      }
      EXPECT_GE(stopped, 3) << command.name;
    }
  }
}

// The real binary, stopped while it holds a board: its standard output is a pipe filled up
// beforehand, so the purge's line for the board blocks with the board's lock in place.
TEST(CommandSignals, TheBinaryStoppedWhileItHoldsABoardLeavesNoLock) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    testing::SoundMailbox box;
    box.dir.Write(std::string(testing::SoundMailbox::kUserBoard) + "LIST.QDV",
                  box.user1.Bytes() + Erased(box.user2).Bytes());
    int out[2];
    ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    ASSERT_EQ(::fcntl(out[1], F_SETFL, O_NONBLOCK), 0);
    const std::string block(4096, 'x');
    while (::write(out[1], block.data(), block.size()) > 0) {
    }
    ASSERT_EQ(errno, EAGAIN);
    ASSERT_EQ(::fcntl(out[1], F_SETFL, 0), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::string program = DK_BINARY_DIR "/depotkeeper";
    std::string command = "purge", board = "QA1ABC";
    char* argv[] = {program.data(), command.data(), board.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    const std::string lock = "BOX/USER/QA1ABC/.LIST.QDV.dklock";
    // The purge is done with the board's files when its line blocks.
    for (int i = 0; i < 500 && (!box.dir.Exists(lock) || box.dir.Exists("BOX/USER/QA1ABC/1000002"));
         ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(box.dir.Exists(lock));
    ::kill(pid, signal);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(out[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_EQ(WorkingFilesBelow(box.dir.path()), std::vector<std::string>{});
    EXPECT_EQ(box.dir.Read("BOX/USER/QA1ABC/LIST.QDV"), box.user1.Bytes());
  }
}

// A reader that went away before the purge's first line: the purge has done its board and
// ends by SIGPIPE at that line, its lock gone with it.
TEST(CommandSignals, TheBinaryWhoseReaderWentAwayLeavesNoLock) {
  testing::SoundMailbox box;
  box.dir.Write(std::string(testing::SoundMailbox::kUserBoard) + "LIST.QDV",
                box.user1.Bytes() + Erased(box.user2).Bytes());
  int out[2];
  ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
  ::close(out[0]);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  std::string program = DK_BINARY_DIR "/depotkeeper";
  std::string command = "purge", board = "QA1ABC";
  char* argv[] = {program.data(), command.data(), board.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(::posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGPIPE);
  EXPECT_EQ(WorkingFilesBelow(box.dir.path()), std::vector<std::string>{});
  EXPECT_EQ(box.dir.Read("BOX/USER/QA1ABC/LIST.QDV"), box.user1.Bytes());
}

// A hang-up the caller ignores (nohup) stays ignored: the purge goes on once its output is
// read, and ends as usual.
TEST(CommandSignals, AnIgnoredHangUpStaysIgnored) {
  testing::SoundMailbox box;
  box.dir.Write(std::string(testing::SoundMailbox::kUserBoard) + "LIST.QDV",
                box.user1.Bytes() + Erased(box.user2).Bytes());
  int out[2];
  ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
  ASSERT_EQ(::fcntl(out[1], F_SETFL, O_NONBLOCK), 0);
  const std::string block(4096, 'x');
  while (::write(out[1], block.data(), block.size()) > 0) {
  }
  ASSERT_EQ(::fcntl(out[1], F_SETFL, 0), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  std::string program = DK_BINARY_DIR "/depotkeeper";
  std::string command = "purge", board = "QA1ABC";
  char* argv[] = {program.data(), command.data(), board.data(), nullptr};
  // As nohup starts it: SIGHUP ignored, which the program inherits.
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(::sigaction(SIGHUP, &ignore, &previous), 0);
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
  ::sigaction(SIGHUP, &previous, nullptr);
  ASSERT_EQ(spawned, 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  const std::string lock = "BOX/USER/QA1ABC/.LIST.QDV.dklock";
  for (int i = 0; i < 500 && !box.dir.Exists(lock); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ::kill(pid, SIGHUP);
  std::string drained(1 << 16, '\0');
  while (::read(out[0], drained.data(), drained.size()) > 0) {
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(out[0]);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(WorkingFilesBelow(box.dir.path()), std::vector<std::string>{});
}

}  // namespace
}  // namespace dk
