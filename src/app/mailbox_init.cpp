#include "app/mailbox_init.h"

#include <string>

#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "text/text_helpers.h"

namespace dk {

namespace {

void TakeValue(MailboxInit& init, const std::string& key, const std::string& value) {
  if (key == "BOXADDRESS") init.boxAddress = UpperAscii(value);
  if (key == "BOXHEADER") init.boxHeader = "[" + value + "]";
  if (key == "SYSOPCALL") init.sysopCall = UpperAscii(value);
  if (key == "INFOPATH") init.infoPath = UpperAscii(value);
  if (key == "USERPATH") init.userPath = UpperAscii(value);
  if (key == "MYCALL") init.rawCall = UpperAscii(value);
}

// The call sign without its suffix ("-8") or anything after a blank.
std::string CallWithoutSuffix(const std::string& rawCall) {
  return rawCall.substr(0, rawCall.find_first_of("- "));
}

// The mailbox writes its board directories with either separator, and a bare name means a
// directory inside the mailbox directory.
void MakeBoardPath(std::string& path, const std::string& mailboxPath) {
  for (char& c : path)
    if (c == '/') c = '\\';
  if (path.find('\\') == std::string::npos) path = mailboxPath + path;
}

}  // namespace

bool ReadMailboxInit(const ToolConfig& config, MailboxInit& init) {
  init.systemFilesMissing = false;
  TextInput file;
  if (!OpenTextFile(config.mailboxPath + "init.qdv", file)) {
    init.systemFilesMissing = true;
    init.boxAddress.clear();
    init.boxHeader.clear();
    init.sysopCall.clear();
    init.userPath.clear();
    init.infoPath.clear();
    init.rawCall.clear();
    return false;
  }
  std::string line, value;
  while (!file.AtEnd()) {
    ReadTextLine(file, line);
    SplitAtFirst(line, value, ' ');
    TakeValue(init, UpperAscii(line), value);
  }
  init.myCall = CallWithoutSuffix(init.rawCall);
  MakeBoardPath(init.userPath, config.mailboxPath);
  MakeBoardPath(init.infoPath, config.mailboxPath);
  return true;
}

}  // namespace dk
