// Program texts are written in UTF-8 in the source and inside the tool are code page 437:
// a text with a character beyond ASCII must go through _cp, or its UTF-8 bytes reach the
// screen and the command line's output as code page 437 bytes, and "Satzgröße" comes out
// as "Satzgr├╢├ƒe" in every locale.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace dk {
namespace {

namespace fs = std::filesystem;

// Reads the string literals of a C++ source, adjacent ones joined into one text as the
// compiler joins them, and names each text with a byte beyond ASCII whose last piece lacks
// the _cp suffix.
class LiteralScan {
 public:
  explicit LiteralScan(std::string text) : text_(std::move(text)) {}

  std::vector<int> UnconvertedLines() {
    while (at_ < text_.size()) Step();
    return hits_;
  }

 private:
  char Peek(std::size_t ahead = 0) const {
    return at_ + ahead < text_.size() ? text_[at_ + ahead] : '\0';
  }
  void Advance() {
    if (text_[at_++] == '\n') ++line_;
  }
  void SkipPast(std::string_view end) {
    while (at_ < text_.size() && text_.compare(at_, end.size(), end) != 0) Advance();
    for (std::size_t i = 0; i < end.size() && at_ < text_.size(); ++i) Advance();
  }

  void Step() {
    const char c = Peek();
    if (c == '/' && Peek(1) == '/') return SkipPast("\n");
    if (c == '/' && Peek(1) == '*') return SkipPast("*/");
    if (c == '\'') return CharLiteral();
    if (c == '"') return StringLiteral();
    Advance();
  }

  // Also a digit separator (1'000), which has no closing quote.
  void CharLiteral() {
    const bool separator = at_ > 0 && std::isalnum(static_cast<unsigned char>(text_[at_ - 1]));
    Advance();
    if (separator) return;
    while (at_ < text_.size() && Peek() != '\'') {
      if (Peek() == '\\') Advance();
      Advance();
    }
    Advance();
  }

  void StringLiteral() {
    if (at_ > 0 && text_[at_ - 1] == 'R') return RawLiteral();
    if (!inText_) textLine_ = line_;
    inText_ = true;
    Advance();
    while (at_ < text_.size() && Peek() != '"') {
      if (Peek() == '\\') Advance();
      if (static_cast<unsigned char>(Peek()) >= 0x80) beyondAscii_ = true;
      Advance();
    }
    Advance();
    const bool converted = text_.compare(at_, 3, "_cp") == 0;
    // Another piece of the same text follows after blanks only.
    std::size_t next = at_;
    while (next < text_.size() && std::isspace(static_cast<unsigned char>(text_[next]))) ++next;
    if (next < text_.size() && text_[next] == '"' && !converted) return;
    if (beyondAscii_ && !converted) hits_.push_back(textLine_);
    inText_ = beyondAscii_ = false;
  }

  void RawLiteral() {
    const std::size_t open = text_.find('(', at_);
    const std::string delimiter = text_.substr(at_ + 1, open - at_ - 1);
    Advance();
    SkipPast(")" + delimiter + "\"");
  }

  std::string text_;
  std::size_t at_ = 0;
  int line_ = 1;
  bool inText_ = false;
  bool beyondAscii_ = false;
  int textLine_ = 0;
  std::vector<int> hits_;
};

std::vector<int> UnconvertedLines(const std::string& source) {
  return LiteralScan(source).UnconvertedLines();
}

TEST(SourceTexts, TheScanFindsATextBeyondAsciiWithoutCp) {
  EXPECT_EQ(UnconvertedLines("f(\"keine Satzgr\xC3\xB6\xC3\x9F"
                             "e\");"),
            (std::vector<int>{1}));
  EXPECT_EQ(UnconvertedLines("a\nf(\"Gr\xC3\xB6\xC3\x9F"
                             "e: \"\n  \"in Bytes\");"),
            (std::vector<int>{2}));
  EXPECT_EQ(UnconvertedLines("f(\"Gr\xC3\xB6\xC3\x9F"
                             "e: \"\n  \"in Bytes\"_cp);"),
            (std::vector<int>{}));
  EXPECT_EQ(UnconvertedLines("f(\"Gr\xC3\xB6\xC3\x9F"
                             "e\"_cp + \"x\");"),
            (std::vector<int>{}));
  EXPECT_EQ(UnconvertedLines("// Gr\xC3\xB6\xC3\x9F"
                             "e \"\nchar c = '\"'; int n = 1'000; f(\"\xC3\xA4\");"),
            (std::vector<int>{2}));
  EXPECT_EQ(UnconvertedLines("f(\"\\\"\xC3\xA4\\\"\"_cp); g(\"\\xC4\");"), (std::vector<int>{}));
}

TEST(SourceTexts, EveryTextBeyondAsciiInSrcGoesThroughCp) {
  const fs::path src = fs::path(DK_SOURCE_DIR) / "src";
  std::size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
    ++files;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    for (const int line : UnconvertedLines(text.str()))
      ADD_FAILURE() << fs::relative(entry.path(), src).generic_string() << ":" << line;
  }
  EXPECT_GT(files, 100u);
}

}  // namespace
}  // namespace dk
