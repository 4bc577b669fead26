/*
 * Carries text between the tool's code page 437 and the host's UTF-8, output on the way out and
 * arguments on the way in.
 */
#include "platform/text_output.h"

#include <unistd.h>

#include <cerrno>

#include "platform/cp437.h"
#include "platform/dos_path.h"

namespace dk {

void StdStream::Write(std::string_view text) {
  const std::string bytes = Cp437ToUtf8(text);
  std::size_t done = 0;
  // One call may take only part of the bytes: when 4 of 10 went, the next starts at byte 4 with 6
  // left.
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a closed pipe: nobody reads any more
    done += static_cast<std::size_t>(n);
  }
}

bool StdStream::IsTerminal() const {
  return ::isatty(fd_) == 1;
}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(Utf8ToCp437(argv[i]));
  return args;
}

bool ChangeDirectory(std::string_view dosName) {
  return ::chdir(ToHostPath(dosName).c_str()) == 0;
}

}  // namespace dk
