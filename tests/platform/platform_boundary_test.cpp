// Only src/platform/ knows which system it runs on: no other file of src/ asks for Windows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace dk {
namespace {

namespace fs = std::filesystem;

TEST(PlatformBoundary, NoFileOutsidePlatformAsksForWindows) {
  const fs::path src = fs::path(DK_SOURCE_DIR) / "src";
  ASSERT_TRUE(fs::is_directory(src / "platform"));
  std::vector<std::string> hits;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    if (!entry.is_regular_file()) continue;
    const fs::path relative = fs::relative(entry.path(), src);
    if (*relative.begin() == "platform") continue;
    std::ifstream in(entry.path());
    int number = 0;
    for (std::string line; std::getline(in, line);) {
      ++number;
      // A plain text search, so a mention in a comment or string is a hit too.
      if (line.find("_WIN32") != std::string::npos || line.find("<windows.h>") != std::string::npos)
        hits.push_back(relative.generic_string() + ":" + std::to_string(number) + ": " + line);
    }
  }
  // Each hit fails on its own, as in ui/a.cpp:12: #ifdef _WIN32, so one run shows them all.
  for (const std::string& hit : hits) ADD_FAILURE() << hit;
}

}  // namespace
}  // namespace dk
