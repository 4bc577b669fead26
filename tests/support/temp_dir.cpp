/*
 * Makes a directory of its own for a test, moves the process into it, and on destruction moves
 * back and deletes it. The file methods build their paths through Host, so they do not depend on
 * the current directory.
 */
#include "support/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace dk::testing {

namespace fs = std::filesystem;

namespace {

// A new directory of a random name below the system's temporary directory.
std::string MakeUniqueDirectory() {
  static std::mt19937_64 random{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path path = fs::temp_directory_path() / ("dktest-" + std::to_string(random()));
    std::error_code ec;
    // False also means that the name was taken, so an existing directory is never adopted; the
    // loop then tries another name.
    if (fs::create_directory(path, ec)) return path.string();
  }
  throw std::runtime_error("no temporary directory could be made");
}

}  // namespace

TempDir::TempDir() {
  path_ = MakeUniqueDirectory();
  previousDir_ = fs::current_path().string();
  fs::current_path(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  // The process leaves the directory before it is deleted. The error codes keep the destructor
  // from throwing.
  fs::current_path(previousDir_, ec);
  // Make everything removable again (tests may have taken write rights away).
  for (auto it = fs::recursive_directory_iterator(path_, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec))
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  // The loop above does not visit the root itself.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

// The argument must not start with "/", because joining an absolute path would drop path_.
std::string TempDir::Host(std::string_view relative) const {
  return (fs::path(path_) / std::string(relative)).string();
}

void TempDir::Write(std::string_view relative, std::string_view bytes) const {
  fs::path p = Host(relative);
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A missing file reads as an empty string; Exists tells the two apart.
std::string TempDir::Read(std::string_view relative) const {
  std::ifstream in(Host(relative), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool TempDir::Exists(std::string_view relative) const {
  return fs::exists(Host(relative));
}

void TempDir::MakeDir(std::string_view relative) const {
  fs::create_directories(Host(relative));
}

}  // namespace dk::testing
