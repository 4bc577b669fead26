// Reads arbitrary bytes as a DOS text file and takes every line apart the way the settings
// and list readers do.
#include <cstddef>
#include <cstdint>
#include <string>

#include "text/text_helpers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  dk::TextInput file{std::string(reinterpret_cast<const char*>(data), size), 0};
  std::string line, rest;
  std::size_t guard = 0;
  while (!file.AtEnd()) {
    std::size_t before = file.pos;
    dk::ReadTextLine(file, line);
    if (file.pos <= before) __builtin_trap();  // every call must make progress
    std::string key = line;
    dk::SplitAtFirst(key, rest, ' ');
    dk::TrimField(rest);
    dk::CutAtLast(key, '\\');
    if (++guard > size + 1) __builtin_trap();
  }
  return 0;
}
