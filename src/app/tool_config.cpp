#include "app/tool_config.h"

#include <string>

#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "ui/number_format.h"
#include "ui/text_helpers.h"

namespace dk {

namespace {

void TakeSetting(ToolConfig& config, const std::string& key, const std::string& value) {
  if (key == "QDVPATH") config.mailboxPath = value;
  if (key == "EDITOR") config.editorCommand = value;
  if (key == "DOS") config.hostOs = NumericValue(value);
  if (key == "SAVE") config.autosave = NumericValue(value);
}

}  // namespace

void ReadToolConfig(ToolConfig& config) {
  TextInput file;
  if (!OpenTextFile(kToolConfigFile, file)) {
    config.editorCommand = "EDIT";
    config.mailboxPath.clear();
    config.hostOs = 1;
    return;
  }
  std::string line, value;
  while (!file.AtEnd()) {
    ReadTextLine(file, line);
    SplitAtFirst(line, value, ' ');
    TrimField(value);
    TakeSetting(config, UpperAscii(line), value);
  }
}

bool WriteToolConfig(const ToolConfig& config) {
  const std::string text = "QDVPATH " + config.mailboxPath + "\r\n" +  //
                           "EDITOR  " + config.editorCommand + "\r\n" + "DOS    " +
                           FormatNumber(config.hostOs) + "\r\n" + "SAVE   " +
                           FormatNumber(config.autosave) + "\r\n";
  return ReplaceFile(kToolConfigFile, text);
}

}  // namespace dk
