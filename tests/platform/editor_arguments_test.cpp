// The editor setting turned into the program's argument vector, the same on every host, and
// what the sysop is told about the editor's end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos_path.h"
#include "platform/process.h"
#include "ui/editor_notice.h"

namespace dk {
namespace {

using Argv = std::vector<std::string>;

constexpr const char* kDosFile = "BOX\\INIT.QDV";
// Stands for the file's host path in the table.
constexpr const char* kFile = "<FILE>";

struct EditorCase {
  const char* setting;
  Argv expected;  // kFile where the host path goes; empty: no program to start
};

const EditorCase kCases[] = {
    {"vi", {"vi", kFile}},
    {"JOE -NOBACKUP", {"JOE", "-NOBACKUP", kFile}},
    {"  vi   -f  ", {"vi", "-f", kFile}},
    // A program in a folder with a blank, as Windows users write it.
    {"\"C:\\Program Files\\Ed\\ed.exe\" %1", {"C:\\Program Files\\Ed\\ed.exe", kFile}},
    {"\"C:\\Program Files\\Ed\\ed.exe\" \"%1\"", {"C:\\Program Files\\Ed\\ed.exe", kFile}},
    {"\"C:\\Program Files\\Ed\\ed.exe\"", {"C:\\Program Files\\Ed\\ed.exe", kFile}},
    {"\"/opt/My Editor/ed\" -n", {"/opt/My Editor/ed", "-n", kFile}},
    // Quotes group only the blanks between them; the rest of the word goes on.
    {"C:\\Program\" \"Files\\ed.exe", {"C:\\Program Files\\ed.exe", kFile}},
    // A backslash before a quote is part of the path, not an escape.
    {"\"C:\\ED\\\" %1", {"C:\\ED\\", kFile}},
    // %1 where the file goes, once or more, inside a word too; then nothing is appended.
    {"ed -f %1 -n", {"ed", "-f", kFile, "-n"}},
    {"ed --file=%1", {"ed", "--file=" + std::string(kFile)}},
    {"diff %1 %1", {"diff", kFile, kFile}},
    {"ed \"\"", {"ed", "", kFile}},
    {"\"ed -x", {"ed -x", kFile}},      // a quote left open runs to the end
    {"ed\x84", {"ed\xC3\xA4", kFile}},  // code page 437 in the setting, UTF-8 to the system
    // No program: nothing, or the file itself would be started.
    {"", {}},
    {"    ", {}},
    {"\"\"", {}},
    {"%1", {}},
    {"\"%1\" -x", {}},
};

TEST(EditorArguments, QuotesGroupBlanksAndPercentOneNamesTheFile) {
  const std::string file = ToHostPath(kDosFile);
  for (const EditorCase& c : kCases) {
    Argv expected = c.expected;
    for (std::string& word : expected) {
      const std::size_t at = word.find(kFile);
      if (at != std::string::npos) word.replace(at, std::string(kFile).size(), file);
    }
    EXPECT_EQ(EditorArguments(c.setting, kDosFile), expected) << "[" << c.setting << "]";
  }
}

TEST(EditorNotice, TellsANotStartedEditorAndAnErrorStatus) {
  const struct {
    ProgramEnd end;
    std::string notice;
  } cases[] = {
      {{true, 0}, ""},
      {{false, 0}, std::string(EditorNotStartedText())},
      {{true, 1}, "Der Editor endete mit Fehlerstatus 1."},
      {{true, 137}, "Der Editor endete mit Fehlerstatus 137."},
      // Windows: a program that cannot load a DLL it needs.
      {{true, static_cast<int>(0xC0000135u)}, "Der Editor endete mit Fehlerstatus 0xC0000135."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(EditorNotice(c.end), c.notice) << c.end.started << " " << c.end.status;
}

}  // namespace
}  // namespace dk
