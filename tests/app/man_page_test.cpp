// The man page as the build makes it from doc/depotkeeper.1.in, against the changelog and
// the program's own help.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "app/program_version.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace dk {
namespace {

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string ManPage() {
  return FileText(std::string(DK_BINARY_DIR) + "/doc/depotkeeper.1");
}

// The page's date is the newest release's in CHANGELOG.md, whenever and wherever it is built.
TEST(ManPage, HasTheVersionAndTheDateOfTheNewestRelease) {
  const std::string changelog = FileText(std::string(DK_SOURCE_DIR) + "/CHANGELOG.md");
  std::smatch newest;
  ASSERT_TRUE(std::regex_search(
      changelog, newest, std::regex(R"(\n## ([0-9.]+) \(([0-9]{4}-[0-9]{2}-[0-9]{2})\)\n)")));
  EXPECT_EQ(newest[1].str(), kProgramVersion);
  const std::string page = ManPage();
  const std::string heading = page.substr(0, page.find('\n'));
  EXPECT_EQ(heading, ".TH DEPOTKEEPER 1 \"" + newest[2].str() + "\" \"depotkeeper " +
                         kProgramVersion + "\" \"User Commands\"");
}

// Each command and option the help lists has its place in the page.
TEST(ManPage, DescribesEveryCommandAndOptionOfTheHelp) {
  testing::TempDir dir;
  std::string page = ManPage();
  for (std::size_t at; (at = page.find("\\-")) != std::string::npos;) page.replace(at, 2, "-");
  std::istringstream help(testing::RunDepotKeeper({"--help"}).out);
  int listed = 0;
  for (std::string line; std::getline(help, line);) {
    std::smatch item;
    if (!std::regex_search(line, item, std::regex(R"(^  (-\w, )?(-?-?[a-z][a-z-]*))"))) continue;
    ++listed;
    // Set in bold (.B, .BR or .BI), as the page sets every name to type.
    const std::regex heading("\\n\\.B[RI]?[^\\n]*[ \"]" + item[2].str() + "[ \",\\n]");
    EXPECT_TRUE(std::regex_search(page, heading)) << line;
  }
  EXPECT_GE(listed, 7);
}

}  // namespace
}  // namespace dk
