// The running mailbox, played by a test: writes into the mailbox's files by their host
// paths, in place or at the end, as the mailbox makes them, without any code of the tool.
#pragma once

#include <fstream>
#include <string>
#include <string_view>

namespace dk::testing {

// Overwrites bytes of an existing file in place (a login rewrites the user's record).
inline bool WriteInPlace(const std::string& hostPath, std::size_t offset, std::string_view bytes) {
  std::fstream file(hostPath, std::ios::in | std::ios::out | std::ios::binary);
  if (!file) return false;
  file.seekp(static_cast<std::streamoff>(offset));
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  file.close();
  return !file.fail();
}

// Appends to a file, creating it when missing (a new user, a new mail's line).
inline bool AppendBytes(const std::string& hostPath, std::string_view bytes) {
  std::ofstream file(hostPath, std::ios::out | std::ios::app | std::ios::binary);
  if (!file) return false;
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  file.close();
  return !file.fail();
}

}  // namespace dk::testing
