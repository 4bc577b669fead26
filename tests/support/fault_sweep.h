// Operations on a mailbox in a temporary directory, run again and again with a fault at
// every change they make to the file system: the process killed (SIGKILL) just before
// change k, or every write from change k on failing as on a full disk. After each run
// every file the operation replaces must be wholly the old one or wholly the new one.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "app/main_screen.h"
#include "platform/fault_injection.h"
#include "platform/virtual_console.h"
#include "support/temp_dir.h"
#include "support/test_app.h"

namespace dk::testing {

// A file of the mailbox as it is before and after the operation; no value where the file
// does not exist.
struct TrackedFile {
  std::string path;  // relative to the temporary directory, with "/"
  std::optional<std::string> before;
  std::optional<std::string> after;
};

enum class Version { kBefore, kAfter, kNeither };

struct Scene {
  std::vector<std::string> directories;  // made before every run
  std::vector<TrackedFile> files;
  // Names of the tool's own working files, which may outlive the operation.
  std::vector<std::string> workingFiles;
  // The texts that tell the sysop a step failed; one must show when a run ends without
  // every file in its new version.
  std::vector<std::string> notices;
  // Queues the keys and runs the operation on a fresh program.
  std::function<void(TestApp&)> run;
};

// Runs main-menu items as the main loop runs them, from the item set in the App, until one
// ends at the main screen or the key script is used up.
inline void RunFromChoice(App& app) {
  try {
    while (RunMenuChoice(app) == Next::RunMenuChoice) {
    }
  } catch (const ScriptUsedUp&) {
  }
}

inline void WriteBefore(const TempDir& dir, const Scene& scene) {
  namespace fs = std::filesystem;
  for (const auto& entry : fs::directory_iterator(dir.path())) fs::remove_all(entry.path());
  for (const std::string& d : scene.directories) dir.MakeDir(d);
  for (const TrackedFile& f : scene.files) {
    if (f.before) dir.Write(f.path, *f.before);
  }
}

inline Version VersionOn(const TempDir& dir, const TrackedFile& file) {
  const bool exists = std::filesystem::is_regular_file(dir.Host(file.path));
  const std::optional<std::string> now =
      exists ? std::optional<std::string>(dir.Read(file.path)) : std::nullopt;
  // A file the operation leaves as it was counts as new throughout.
  if (now == file.after) return Version::kAfter;
  if (now == file.before) return Version::kBefore;
  return Version::kNeither;
}

inline std::string Describe(const TempDir& dir, const TrackedFile& file) {
  if (!std::filesystem::is_regular_file(dir.Host(file.path))) return file.path + " is missing";
  return file.path + " is neither version (" + std::to_string(dir.Read(file.path).size()) +
         " bytes)";
}

// The temporary files the platform layer writes before it renames them into place (and a
// scratch file between its creation and its unlinking). Only a killed run leaves them.
// A killed run also leaves its lock, which the next run takes over as stale.
inline const std::vector<std::string> kTemporaryFiles = {R"(\..*\.dk[0-9A-Za-z]{6}\.tmp)",
                                                         "dkscratch.*", R"(\..*\.dklock)"};

inline bool InUndoStore(const std::string& relative) {
  return relative.starts_with(".dkundo/") || relative.find("/.dkundo/") != std::string::npos;
}

// The files in the directory that are neither files of the scene nor files it may leave.
inline std::vector<std::string> StrayFiles(const TempDir& dir, const Scene& scene, bool killed) {
  namespace fs = std::filesystem;
  std::vector<std::string> strays;
  for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
    if (!entry.is_regular_file()) continue;
    const std::string relative = fs::relative(entry.path(), dir.path()).string();
    // The versions the saves keep are the tool's own; the undo store's tests look at them.
    bool known = InUndoStore(relative);
    for (const TrackedFile& f : scene.files) known = known || f.path == relative;
    const std::string name = entry.path().filename().string();
    for (const std::string& pattern : scene.workingFiles) {
      known = known || std::regex_match(name, std::regex(pattern));
    }
    for (const std::string& pattern : kTemporaryFiles) {
      known = known || (killed && std::regex_match(name, std::regex(pattern)));
    }
    if (!known) strays.push_back(relative);
  }
  return strays;
}

struct ChildEnd {
  bool killed = false;  // by SIGKILL
  int exitCode = -1;
  std::int64_t changes = -1;  // file changes counted, when the child lived to the end
};

// Runs the scene's operation in a child process, killed at change `killAt` (0: never).
inline ChildEnd RunInChild(const Scene& scene, std::int64_t killAt) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeEnds[0]);
    int code = 0;
    try {
      TestApp t;
      ResetFileChanges();
      if (killAt > 0) KillAtFileChange(killAt);
      scene.run(t);
    } catch (...) {
      code = 2;
    }
    const std::int64_t changes = FileChangesCounted();
    const bool sent = ::write(pipeEnds[1], &changes, sizeof changes) == sizeof changes;
    ::_exit(sent ? code : 3);
  }
  ::close(pipeEnds[1]);
  ChildEnd end;
  std::int64_t changes = -1;
  if (::read(pipeEnds[0], &changes, sizeof changes) == sizeof changes) end.changes = changes;
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  end.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  end.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return end;
}

// How often a sweep stopped the operation, for the test's record.
inline void RecordChanges(std::int64_t changes) {
  ::testing::Test::RecordProperty("file_changes", std::to_string(changes));
}

// Kills the operation before each of its file changes in turn. `invariant` checks what
// must hold between the files (given their versions in the order of scene.files).
// `expectedChanges`, when given, is how many changes the whole operation makes: a step left
// out (a flush, a directory's flush, an owner given) shows as a smaller number.
inline void SweepKills(const TempDir& dir, const Scene& scene,
                       const std::function<void(const std::vector<Version>&)>& invariant = {},
                       std::int64_t expectedChanges = 0) {
  WriteBefore(dir, scene);
  const ChildEnd whole = RunInChild(scene, 0);
  ASSERT_EQ(whole.exitCode, 0);
  for (const TrackedFile& f : scene.files) {
    ASSERT_EQ(VersionOn(dir, f), Version::kAfter) << "uninterrupted: " << Describe(dir, f);
  }
  const std::int64_t total = whole.changes;
  ASSERT_GT(total, 0);
  if (expectedChanges > 0) {
    EXPECT_EQ(total, expectedChanges);
  }
  RecordChanges(total);

  std::vector<Version> last(scene.files.size(), Version::kBefore);
  for (std::int64_t k = 1; k <= total; ++k) {
    SCOPED_TRACE("killed at change " + std::to_string(k) + " of " + std::to_string(total));
    WriteBefore(dir, scene);
    const ChildEnd end = RunInChild(scene, k);
    ASSERT_TRUE(end.killed) << "killed at change " << k << " of " << total;
    std::vector<Version> now;
    for (std::size_t i = 0; i < scene.files.size(); ++i) {
      const TrackedFile& f = scene.files[i];
      const Version v = VersionOn(dir, f);
      ASSERT_NE(v, Version::kNeither) << "killed at change " << k << ": " << Describe(dir, f);
      // Once new, a file stays new: no later step puts an old version back.
      ASSERT_FALSE(last[i] == Version::kAfter && v == Version::kBefore)
          << "killed at change " << k << ": " << f.path << " went back to its old version";
      now.push_back(v);
    }
    EXPECT_EQ(StrayFiles(dir, scene, true), std::vector<std::string>{}) << "killed at change " << k;
    if (invariant) invariant(now);
    last = now;
  }
}

// Whether one of the scene's notices shows on the screen or waits for the main screen.
inline bool SysopTold(const TestApp& t, const Scene& scene) {
  for (const std::string& notice : scene.notices) {
    if (t.app.footerNotice.find(notice) != std::string::npos) return true;
    for (int row = 1; row <= 25; ++row) {
      if (t.Row(row).find(notice) != std::string::npos) return true;
    }
  }
  return false;
}

// Disarms the fault however the run ends.
struct FaultArmed {
  ~FaultArmed() { ResetFileChanges(); }
};

// Lets every write fail from each file change in turn, as a disk that fills up at that
// moment. The process lives on: afterwards no temporary file is left, every file is its
// old or its new version, and where one is not new the sysop has been told.
inline void SweepFullDisk(const TempDir& dir, const Scene& scene) {
  WriteBefore(dir, scene);
  std::int64_t total = 0;
  {
    TestApp t;
    FaultArmed armed;
    ResetFileChanges();
    scene.run(t);
    total = FileChangesCounted();
  }
  ASSERT_GT(total, 0);
  RecordChanges(total);
  for (std::int64_t k = 1; k <= total; ++k) {
    WriteBefore(dir, scene);
    TestApp t;
    {
      FaultArmed armed;
      ResetFileChanges();
      FailWritesFromFileChange(k);
      scene.run(t);
    }
    bool allNew = true;
    for (const TrackedFile& f : scene.files) {
      const Version v = VersionOn(dir, f);
      ASSERT_NE(v, Version::kNeither) << "disk full from change " << k << ": " << Describe(dir, f);
      allNew = allNew && v == Version::kAfter;
    }
    if (!allNew) {
      EXPECT_TRUE(SysopTold(t, scene)) << "disk full from change " << k << ", nothing shown";
    }
    EXPECT_EQ(StrayFiles(dir, scene, false), std::vector<std::string>{})
        << "disk full from change " << k;
  }
}

}  // namespace dk::testing
