// The folders of src/ are declared bottom up in cmake/layers.cmake, each with the folders it
// may use: a file may include headers of its own folder and of the folders its folder
// declares, never of one above it. Every #include line of src/ is checked against those
// declarations, every declared use must be needed by an include, and the folder graph the
// lines make must have no cycle.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace dk::testing {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The folder an include line names: "db" for #include "db/database.h"; empty for a system
// header or a header of the same folder named without one.
std::string IncludedFolder(const std::string& line) {
  std::size_t at = line.find_first_not_of(" \t");
  if (at == std::string::npos || line.compare(at, 8, "#include") != 0) return "";
  const std::size_t open = line.find('"', at);
  if (open == std::string::npos) return "";
  const std::size_t slash = line.find('/', open);
  const std::size_t close = line.find('"', open + 1);
  if (slash == std::string::npos || close == std::string::npos || slash > close) return "";
  return line.substr(open + 1, slash - open - 1);
}

using FolderGraph = std::map<std::string, std::set<std::string>>;

// A cycle of the folder graph as "a -> b -> a", empty when there is none.
bool FindCycle(const FolderGraph& graph, const std::string& folder, std::vector<std::string>& path,
               std::set<std::string>& done, std::string& cycle) {
  const auto onPath = std::find(path.begin(), path.end(), folder);
  if (onPath != path.end()) {
    for (auto f = onPath; f != path.end(); ++f) cycle += *f + " -> ";
    cycle += folder;
    return true;
  }
  if (done.count(folder)) return false;
  path.push_back(folder);
  const auto edges = graph.find(folder);
  if (edges != graph.end())
    for (const std::string& next : edges->second)
      if (FindCycle(graph, next, path, done, cycle)) return true;
  path.pop_back();
  done.insert(folder);
  return false;
}

// One folder of src/ and the folders it declares it may use.
struct Layer {
  std::string folder;
  std::set<std::string> uses;
};

// The declarations of cmake/layers.cmake as the build passes them: "platform:|text:platform|...",
// bottom up.
std::vector<Layer> ParseLayers(const std::string& edges) {
  std::vector<Layer> layers;
  std::istringstream in(edges);
  for (std::string entry; std::getline(in, entry, '|');) {
    const std::size_t colon = entry.find(':');
    if (colon == std::string::npos) continue;
    Layer layer{entry.substr(0, colon), {}};
    for (const std::string& used : Words(entry.substr(colon + 1))) layer.uses.insert(used);
    layers.push_back(layer);
  }
  return layers;
}

// Every breach of the declarations in the tree at `src`, one message each, naming file and
// line: an include of a folder above, of a folder not declared as used, a declared use that
// points upward or that no include needs.
std::vector<std::string> LayeringFaults(const fs::path& src, const std::vector<Layer>& layers) {
  std::vector<std::string> faults;
  auto rank = [&layers](const std::string& folder) {
    return std::find_if(layers.begin(), layers.end(),
                        [&folder](const Layer& l) { return l.folder == folder; }) -
           layers.begin();
  };
  const auto unknown = static_cast<std::ptrdiff_t>(layers.size());
  for (const Layer& layer : layers)
    for (const std::string& used : layer.uses)
      if (rank(used) >= rank(layer.folder))
        faults.push_back(layer.folder + " declares " + used + ", which is not below it");
  FolderGraph graph;
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    const std::string ext = entry.path().extension().string();
    if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp")) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    const fs::path relative = fs::relative(file, src);
    const std::string name = "src/" + relative.generic_string();
    const std::string folder = relative.begin()->string();
    if (rank(folder) == unknown) {
      faults.push_back(name + ": folder " + folder + " is not declared");
      continue;
    }
    const std::set<std::string>& uses = layers[rank(folder)].uses;
    std::ifstream in(file);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      const std::string used = IncludedFolder(line);
      if (used.empty() || used == folder) continue;
      graph[folder].insert(used);
      const std::string where = name + ":" + std::to_string(number) + ": ";
      if (rank(used) == unknown) {
        faults.push_back(where + "includes " + used + "/, which is not declared");
      } else if (rank(used) > rank(folder)) {
        faults.push_back(where + folder + " includes " + used + "/, a folder above it");
      } else if (!uses.count(used)) {
        faults.push_back(where + folder + " includes " + used + "/, which it does not declare");
      }
    }
  }
  for (const Layer& layer : layers)
    for (const std::string& used : layer.uses)
      if (!graph[layer.folder].count(used))
        faults.push_back(layer.folder + " declares " + used + ", which no include of src/" +
                         layer.folder + "/ uses");
  std::vector<std::string> path;
  std::set<std::string> done;
  for (const auto& [folder, edges] : graph) {
    std::string cycle;
    if (FindCycle(graph, folder, path, done, cycle)) {
      faults.push_back("folder cycle: " + cycle);
      break;
    }
  }
  return faults;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

TEST(Layering, EveryIncludeOfSrcKeepsTheDeclaredUses) {
  const std::vector<Layer> layers = ParseLayers(DK_LAYER_EDGES);
  ASSERT_GE(layers.size(), 2u);
  EXPECT_EQ(layers.front().folder, "platform");
  EXPECT_TRUE(layers.front().uses.empty());
  EXPECT_EQ(layers.back().folder, "app");
  const std::vector<std::string> faults = LayeringFaults(fs::path(DK_SOURCE_DIR) / "src", layers);
  EXPECT_TRUE(faults.empty()) << Joined(faults);
}

// A small tree with one breach of each kind, so the check above is known to see them.
TEST(Layering, NamesFileAndLineOfEachBreachAndTheCycle) {
  TempDir dir;
  dir.MakeDir("src/low");
  dir.MakeDir("src/mid");
  dir.MakeDir("src/high");
  dir.MakeDir("src/stray");
  dir.Write("src/low/a.h", "#pragma once\n#include <string>\n#include \"low/b.h\"\n");
  dir.Write("src/low/a.cpp", "#include \"low/a.h\"\n\n  #include \"high/c.h\"\n");
  dir.Write("src/mid/m.h", "#pragma once\n#include \"low/a.h\"\n");
  dir.Write("src/high/c.h", "#pragma once\n#include \"low/a.h\"\n#include \"nowhere/d.h\"\n");
  dir.Write("src/high/c.cpp", "#include \"mid/m.h\"\n");
  dir.Write("src/stray/e.h", "#pragma once\n");
  const std::vector<Layer> layers = ParseLayers("low:mid|mid:low|high:low platform|");
  EXPECT_EQ(LayeringFaults(fs::path(dir.path()) / "src", layers),
            (std::vector<std::string>{
                "low declares mid, which is not below it",
                "high declares platform, which is not below it",
                "src/high/c.cpp:1: high includes mid/, which it does not declare",
                "src/high/c.h:3: includes nowhere/, which is not declared",
                "src/low/a.cpp:3: low includes high/, a folder above it",
                "src/stray/e.h: folder stray is not declared",
                "low declares mid, which no include of src/low/ uses",
                "high declares platform, which no include of src/high/ uses",
                "folder cycle: high -> low -> high",
            }));
}

TEST(Layering, ATreeThatKeepsTheDeclarationsHasNoFault) {
  TempDir dir;
  dir.MakeDir("src/low");
  dir.MakeDir("src/mid");
  dir.MakeDir("src/high");
  dir.Write("src/low/a.h", "#pragma once\n#include \"low/b.h\"\n");
  dir.Write("src/mid/m.h", "#pragma once\n#include <vector>\n");
  dir.Write("src/high/c.cpp", "#include \"high/c.h\"\n#include \"low/a.h\"\n");
  EXPECT_TRUE(
      LayeringFaults(fs::path(dir.path()) / "src", ParseLayers("low:|mid:|high:low|")).empty());
}

// The path an include line names, in quotes or in angle brackets ("platform/posix/x.h" for
// #include "platform/posix/x.h"); empty for a line that includes nothing.
std::string IncludedPath(const std::string& line) {
  const std::size_t at = line.find_first_not_of(" \t");
  if (at == std::string::npos || line.compare(at, 8, "#include") != 0) return "";
  const std::size_t open = line.find_first_of("\"<", at);
  if (open == std::string::npos) return "";
  const std::size_t close = line.find(line[open] == '<' ? '>' : '"', open + 1);
  if (close == std::string::npos) return "";
  return line.substr(open + 1, close - open - 1);
}

// The platform's face to the other folders is the headers directly in src/platform/; its
// subfolders (posix/ and win32/, the two systems' files, and internal/) are its own. Every
// include of a subfolder's header from outside src/platform/, one message each, naming file
// and line.
std::vector<std::string> PlatformFaceFaults(const fs::path& src) {
  std::vector<std::string> faults;
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    const std::string ext = entry.path().extension().string();
    if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp")) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    const fs::path relative = fs::relative(file, src);
    if (*relative.begin() == "platform") continue;
    std::ifstream in(file);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      const std::string used = IncludedPath(line);
      if (!used.starts_with("platform/") || fs::path(used).parent_path() == "platform") continue;
      faults.push_back("src/" + relative.generic_string() + ":" + std::to_string(number) +
                       ": includes " + used + ", which is the platform's own");
    }
  }
  return faults;
}

TEST(Layering, OnlyThePlatformIncludesItsSystemFilesAndInternalHeaders) {
  const fs::path src = fs::path(DK_SOURCE_DIR) / "src";
  ASSERT_TRUE(fs::is_directory(src / "platform" / "posix"));
  ASSERT_TRUE(fs::is_directory(src / "platform" / "win32"));
  const std::vector<std::string> faults = PlatformFaceFaults(src);
  EXPECT_TRUE(faults.empty()) << Joined(faults);
}

// A small tree that passes the platform's face each way, so the check above is known to
// see it; the platform itself and the public headers are left alone.
TEST(Layering, NamesFileAndLineOfAnIncludeBehindThePlatformsFace) {
  TempDir dir;
  dir.Write("src/platform/dos_file.h", "#pragma once\n#include \"platform/internal/notice.h\"\n");
  dir.Write("src/platform/posix/dos_file.cpp",
            "#include \"platform/dos_file.h\"\n#include \"platform/posix/file_guard.h\"\n");
  dir.Write("src/db/table.cpp",
            "#include \"platform/dos_file.h\"\n#include <platform/posix/x.h>\n"
            "#include \"platform/posix/file_guard.h\"\n");
  dir.Write("src/ui/screen_frame.h",
            "#pragma once\n// #include \"platform/win32/windows_support.h\"\n\n"
            "  #include \"platform/win32/windows_console.h\"\n"
            "#include \"platform/internal/notice.h\"\n");
  EXPECT_EQ(PlatformFaceFaults(fs::path(dir.path()) / "src"),
            (std::vector<std::string>{
                "src/db/table.cpp:2: includes platform/posix/x.h, which is the platform's own",
                "src/db/table.cpp:3: includes platform/posix/file_guard.h, which is the "
                "platform's own",
                "src/ui/screen_frame.h:4: includes platform/win32/windows_console.h, which is "
                "the platform's own",
                "src/ui/screen_frame.h:5: includes platform/internal/notice.h, which is the "
                "platform's own",
            }));
}

}  // namespace
}  // namespace dk::testing
