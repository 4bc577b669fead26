// Reads arbitrary bytes as the mailbox's init.qdv and checks the stored forms of the values.
#include "app/mailbox_init.h"
#include "fuzz_support.h"

namespace {

// Looks for the bytes a to z only, so a lower-case letter outside ASCII, such as an umlaut, does
// not count.
bool HasLowerAscii(const std::string& text) {
  for (char c : text)
    if (c >= 'a' && c <= 'z') return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dk;
  using fuzz::Check;
  testing::TempDir dir;
  dir.Write("BOX/init.qdv", fuzz::Bytes(data, size));

  ToolConfig config;
  config.mailboxPath = "BOX\\";
  MailboxInit init;
  // Set before the read and already in brackets, so the bracket check below holds too if the read
  // leaves this value as it is.
  init.boxHeader = "[earlier]";
  Check(ReadMailboxInit(config, init), "init.qdv not read");
  Check(!init.systemFilesMissing, "system files taken for missing");

  // Neither a hyphen nor a blank may remain: "QA1ABC-8" would fail, "QA1ABC" passes, and so does
  // an empty call.
  Check(init.myCall.find_first_of("- ") == std::string::npos, "MYCALL keeps its suffix");
  Check(init.rawCall.starts_with(init.myCall), "MYCALL is no prefix of the raw call");
  // The size test comes first because front() and back() are undefined on an empty string.
  Check(init.boxHeader.size() >= 2 && init.boxHeader.front() == '[' && init.boxHeader.back() == ']',
        "BOXHEADER without its brackets");
  for (const std::string* text : {&init.boxAddress, &init.sysopCall, &init.myCall, &init.rawCall,
                                  &init.userPath, &init.infoPath}) {
    Check(!HasLowerAscii(*text), "a value that should be upper case is not");
    Check(text->find('\0') == std::string::npos, "a value holds a NUL");
  }
  for (const std::string* path : {&init.userPath, &init.infoPath}) {
    Check(path->find('/') == std::string::npos, "a board path keeps a slash");
    // One backslash anywhere is enough: "BOX\USER" passes, while "USER" or an empty path fails.
    Check(path->find('\\') != std::string::npos, "a board path lies outside every directory");
  }
  return 0;
}
