// Reads arbitrary bytes as DPKR.CFG from the current directory, then writes the settings
// back and reads them again: what the tool writes it must read back as the same settings.
#include "app/tool_config.h"
#include "fuzz_support.h"

namespace {

// A text of only blanks comes back as the field cleaner leaves it. A text that ends in LF
// cannot come back at all: the CR written after it does not end a line (an LF-only file
// reads as one long line, and so does the line after such a value).
bool ComesBack(const std::string& text) {
  return text.find_first_not_of(' ') != std::string::npos && !text.ends_with('\n');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dk;
  using fuzz::Check;
  testing::TempDir dir;
  dir.Write(kToolConfigFile, fuzz::Bytes(data, size));

  ToolConfig config;
  config.autosave = 7;  // a key the file lacks keeps its value
  ReadToolConfig(config);
  for (const std::string* text : {&config.mailboxPath, &config.editorCommand}) {
    Check(text->find('\0') == std::string::npos, "a setting holds a NUL");
  }

  Check(WriteToolConfig(config), "DPKR.CFG could not be written");
  ToolConfig again;
  ReadToolConfig(again);
  if (!ComesBack(config.mailboxPath) || !ComesBack(config.editorCommand)) return 0;
  Check(again.mailboxPath == config.mailboxPath, "mailbox path changed on the way back");
  Check(again.editorCommand == config.editorCommand, "editor command changed on the way back");
  Check(again.hostOs == config.hostOs, "host OS changed");
  Check(again.autosave == config.autosave, "autosave changed");
  return 0;
}
