/*
 * Reads and writes the settings as lines of a key, blanks and a value. Both readers meet in
 * TakeSettings and both writers in SettingsText, so the two ways of reaching the file share one
 * format. The overloads with a held file fall back to the path when nothing is held open.
 */
#include "app/tool_config.h"

#include <string>

#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "text/number_format.h"
#include "text/text_helpers.h"

namespace dk {

namespace {

// An unknown key is passed over without a message. Keys must arrive in upper case, as TakeSettings
// sends them.
void TakeSetting(ToolConfig& config, const std::string& key, const std::string& value) {
  if (key == "QDVPATH") config.mailboxPath = value;
  if (key == "EDITOR") config.editorCommand = value;
  if (key == "DOS") config.hostOs = NumericValue(value);
  if (key == "SAVE") config.autosave = NumericValue(value);
}

void TakeSettings(ToolConfig& config, TextInput& file) {
  std::string line, value;
  while (!file.AtEnd()) {
    ReadTextLine(file, line);
    // The split is at the first blank only: "EDITOR  EDIT" leaves " EDIT" as the value, hence the
    // trim that follows.
    SplitAtFirst(line, value, ' ');
    TrimField(value);
    TakeSetting(config, UpperAscii(line), value);
  }
}

std::string SettingsText(const ToolConfig& config) {
  return "QDVPATH " + config.mailboxPath + "\r\n" +  //
         "EDITOR  " + config.editorCommand + "\r\n" + "DOS    " + FormatNumber(config.hostOs) +
         "\r\n" + "SAVE   " + FormatNumber(config.autosave) + "\r\n";
}

}  // namespace

void TakeToolConfigDefaults(ToolConfig& config) {
  config.editorCommand = "EDIT";
  config.mailboxPath.clear();
  config.hostOs = 1;
}

void ReadToolConfig(ToolConfig& config) {
  TextInput file;
  if (!OpenTextFile(kToolConfigFile, file)) return TakeToolConfigDefaults(config);
  TakeSettings(config, file);
}

void ReadToolConfig(ToolConfig& config, const HeldFile& held) {
  if (!held.is_open()) return ReadToolConfig(config);
  TextInput file;
  // A held file that cannot be read gives the defaults; it is not tried again by its path.
  if (!held.Read(file.data)) return TakeToolConfigDefaults(config);
  TakeSettings(config, file);
}

bool WriteToolConfig(const ToolConfig& config) {
  return ReplaceFile(kToolConfigFile, SettingsText(config));
}

bool WriteToolConfig(const ToolConfig& config, HeldFile& held) {
  if (!held.is_open()) return WriteToolConfig(config);
  return held.Rewrite(SettingsText(config));
}

}  // namespace dk
