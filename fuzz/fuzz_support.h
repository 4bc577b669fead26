// What the fuzz targets share: the input cut into several files, a fresh directory per run
// for the readers that take their input from disk, and a trap that libFuzzer reports.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "support/temp_dir.h"
#include "support/test_app.h"

namespace dk::fuzz {

// The line that separates the files of one input ("%%%%" and LF), easy to write by hand
// in a seed and for the fuzzer to find again.
inline constexpr std::string_view kPartSeparator = "%%%%\n";

inline std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The input cut at the separator into exactly `count` parts; missing parts are empty, the
// last part keeps any further separators.
inline std::vector<std::string> Parts(std::string_view input, std::size_t count) {
  std::vector<std::string> parts;
  while (parts.size() + 1 < count) {
    const std::size_t cut = input.find(kPartSeparator);
    if (cut == std::string_view::npos) break;
    parts.emplace_back(input.substr(0, cut));
    input.remove_prefix(cut + kPartSeparator.size());
  }
  parts.emplace_back(input);
  parts.resize(count);
  return parts;
}

// A broken invariant: says which one, then stops so libFuzzer keeps the input.
[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  __builtin_trap();
}

inline void Check(bool holds, const char* what) {
  if (!holds) Fail(what);
}

// A mailbox tree in a fresh temporary directory (the current directory while it lives):
// the mailbox in "BOX\" with its temp directory, user mail in "BOX\USER", info mail in
// "BOX\INFO", triggers in "BOX\FWD".
struct FuzzMailbox {
  testing::TempDir dir;
  testing::TestApp t;
  App& app = t.app;

  FuzzMailbox() {
    app.config.mailboxPath = "BOX\\";
    app.init.userPath = "BOX\\USER";
    app.init.infoPath = "BOX\\INFO";
    app.init.myCall = "DB0XYZ";
    dir.MakeDir("BOX/temp");
    dir.MakeDir("BOX/USER");
    dir.MakeDir("BOX/INFO");
    dir.MakeDir("BOX/FWD");
  }
};

}  // namespace dk::fuzz
