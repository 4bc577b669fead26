// A fresh temporary directory, current while a benchmark run lasts, removed afterwards.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// Switches the whole process into a new directory for the object's lifetime, so relative paths
// resolve there.
class BenchDir {
 public:
  BenchDir() {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "dkbench-XXXXXX").string();
    // mkdtemp fills in the X's in place; pattern then holds the real name.
    if (!::mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
    previous_ = fs::current_path();
    fs::current_path(path_);
  }
  ~BenchDir() {
    // Step out first, so the process isn't left in a deleted directory.
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(path_);
  }
  BenchDir(const BenchDir&) = delete;
  BenchDir& operator=(const BenchDir&) = delete;

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};
