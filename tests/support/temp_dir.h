// A real temporary directory for a test, removed afterwards. While it lives, the current
// directory is inside it, as the tool works relative to its current directory.
#pragma once

#include <string>
#include <string_view>

namespace dk::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // Host path of a file inside the directory ("a/b.txt").
  std::string Host(std::string_view relative) const;
  // Writes a file (creating directories on the way) with exactly these bytes.
  void Write(std::string_view relative, std::string_view bytes) const;
  std::string Read(std::string_view relative) const;
  bool Exists(std::string_view relative) const;
  void MakeDir(std::string_view relative) const;

 private:
  std::string path_;
  std::string previousDir_;
};

}  // namespace dk::testing
