// A command stopped by SIGTERM, SIGINT or SIGHUP at each change it makes to the file system
// (played in a child: the signal raised right before change k) ends as the signal ends it
// and leaves none of its working files: no sort.tmp, no temporary file of a replace, no
// lock. The file it works on is wholly the old one or wholly the new one.
#include "platform/command_signals.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>

#include "app/command_line.h"
#include "app/file_commands.h"
#include "app/purge_command.h"
#include "platform/fault_injection.h"
#include "platform/text_output.h"
#include "support/sound_mailbox.h"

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

// The tool's working files below `root`: sort.tmp, a replace's ".NAME.dk....tmp", a lock.
std::vector<std::string> WorkingFilesBelow(const std::string& root) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string name = entry.path().filename().string();
    const bool replaceTemp = name.starts_with(".") && name.ends_with(".tmp");
    if (name == "sort.tmp" || replaceTemp || name.ends_with(".dklock")) found.push_back(name);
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

}  // namespace
}  // namespace dk
