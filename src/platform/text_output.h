// Standard output and standard error for the command line, and the few other process
// pieces it needs. Texts are code page 437 inside the tool and UTF-8 on the host.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"

namespace dk {

// A stream of text lines for a person or a script to read.
class TextOutput {
 public:
  virtual ~TextOutput() = default;
  virtual void Write(std::string_view text) = 0;
  // Text already in UTF-8, as the host takes it: a list of a million records converts its
  // fields while it writes them, and is not converted a second time. An output that keeps
  // code page 437 gets the text back in it.
  virtual void WriteUtf8(std::string_view utf8) { Write(Utf8ToCp437(utf8)); }
  // Whether a person watches it; progress is shown only then.
  virtual bool IsTerminal() const { return false; }
  void WriteLine(std::string_view text) {
    Write(text);
    Write("\n");
  }
};

// Standard output (fd 1) or standard error (fd 2).
class StdStream : public TextOutput {
 public:
  explicit StdStream(int fd) : fd_(fd) {}
  void Write(std::string_view text) override { WriteUtf8(Cp437ToUtf8(text)); }
  void WriteUtf8(std::string_view utf8) override;
  bool IsTerminal() const override;
  // Whether a write did not go through (a full disk, a closed pipe): what the program
  // printed is then not all there, which its exit status must say.
  bool WriteFailed() const { return failed_; }

 private:
  int fd_;
  bool failed_ = false;
};

// Keeps what is written, for the tests.
class StringOutput : public TextOutput {
 public:
  explicit StringOutput(bool terminal = false) : terminal_(terminal) {}
  void Write(std::string_view text) override { text_ += text; }
  bool IsTerminal() const override { return terminal_; }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
  bool terminal_;
};

// The program's arguments after its name, in code page 437. An argument the host's form
// (UTF-8; UTF-16 on Windows) does not give exactly, bytes that are no such text or a
// character code page 437 has not, is never used altered: none are given then, and `err`
// names it.
std::vector<std::string> CommandLineArguments(int argc, char** argv, std::string* err);

// Why the argument numbered `number` (from 1) is refused, shown as far as it can be.
inline std::string RefusedArgumentText(int number, std::string_view shown) {
  return "Argument " + std::to_string(number) + " \"" + std::string(shown) +
         std::string("\" ist kein UTF-8 oder hat Zeichen außerhalb der Codepage 437"_cp);
}

// Makes the DOS name the current directory.
bool ChangeDirectory(std::string_view dosName);

}  // namespace dk
