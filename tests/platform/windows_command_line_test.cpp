#include "platform/internal/windows_command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dk {
namespace {

// The C runtime's split of a command line into arguments (after the program's name), as
// Microsoft documents it: blanks and tabs separate outside quotes; 2n backslashes before a
// quote give n backslashes and the quote opens or closes; 2n+1 give n and a literal quote;
// other backslashes are literal.
std::vector<std::string> SplitLikeTheRuntime(const std::string& line) {
  std::vector<std::string> args;
  std::string current;
  bool inQuotes = false, inArgument = false;
  for (std::size_t i = 0; i < line.size();) {
    const char c = line[i];
    if (c == '\\') {
      std::size_t n = 0;
      while (i < line.size() && line[i] == '\\') ++n, ++i;
      if (i < line.size() && line[i] == '"') {
        current.append(n / 2, '\\');
        if (n % 2 == 1) {
          current += '"';
          ++i;
        }
      } else {
        current.append(n, '\\');
      }
      inArgument = true;
    } else if (c == '"') {
      inQuotes = !inQuotes;
      inArgument = true;
      ++i;
    } else if ((c == ' ' || c == '\t') && !inQuotes) {
      if (inArgument) args.push_back(current);
      current.clear();
      inArgument = false;
      ++i;
    } else {
      current += c;
      inArgument = true;
      ++i;
    }
  }
  if (inArgument) args.push_back(current);
  return args;
}

TEST(QuoteWindowsArgument, PlainWordsStayAsTheyAre) {
  EXPECT_EQ(QuoteWindowsArgument("notepad"), "notepad");
  EXPECT_EQ(QuoteWindowsArgument("C:\\BOX\\INIT.QDV"), "C:\\BOX\\INIT.QDV");
  EXPECT_EQ(QuoteWindowsArgument("a\\\\b"), "a\\\\b");
}

TEST(QuoteWindowsArgument, BlanksQuotesAndBackslashesBeforeThem) {
  EXPECT_EQ(QuoteWindowsArgument(""), "\"\"");
  EXPECT_EQ(QuoteWindowsArgument("C:\\My Box\\INIT.QDV"), "\"C:\\My Box\\INIT.QDV\"");
  EXPECT_EQ(QuoteWindowsArgument("say \"hi\""), "\"say \\\"hi\\\"\"");
  // A trailing backslash would otherwise escape the closing quote.
  EXPECT_EQ(QuoteWindowsArgument("C:\\My Box\\"), "\"C:\\My Box\\\\\"");
  EXPECT_EQ(QuoteWindowsArgument("a\\\"b"), "\"a\\\\\\\"b\"");
  EXPECT_EQ(QuoteWindowsArgument("tab\there"), "\"tab\there\"");
}

TEST(WindowsCommandLine, EveryArgumentComesBackWholeFromTheRuntimesSplit) {
  const std::vector<std::string> argv = {
      "C:\\Program Files\\Editor\\ed.exe",
      "-nobackup",
      "C:\\BOX\\My Board\\mail 1.txt",
      "",
      "\"",
      "quote\"inside",
      "ends in backslash\\",
      "\\\\server\\share\\",
      "back\\\\\"slashes\\\\",
      "  leading and trailing  ",
      "tab\tand\nline",
      "ümlaut ß",
  };
  const std::string line = WindowsCommandLine(argv);
  // The program's name is split by other rules; it holds no quote, so its quoting is the same.
  EXPECT_EQ(line.substr(0, 35), "\"C:\\Program Files\\Editor\\ed.exe\" -n");
  EXPECT_EQ(SplitLikeTheRuntime(line), argv) << line;
}

}  // namespace
}  // namespace dk
