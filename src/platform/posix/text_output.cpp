/*
 * Writes bytes to a descriptor, converts command line arguments to code page 437 and changes
 * directory by DOS name.
 */
#include "platform/text_output.h"

#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/cp437.h"
#include "platform/dos_path.h"

namespace dk {

void StdStream::WriteUtf8(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed_ = true;
      return;
    }
    // A write may take only part: of 10 bytes with 6 taken, the next starts at offset 6.
    done += static_cast<std::size_t>(n);
  }
}

bool StdStream::IsTerminal() const {
  return ::isatty(fd_) == 1;
}

std::vector<std::string> CommandLineArguments(int argc, char** argv, std::string* err) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    std::optional<std::string> arg = Utf8ToCp437Exactly(argv[i]);
    if (!arg) {
      *err = RefusedArgumentText(i, Utf8ToCp437Shown(argv[i]));
      // One refused argument discards those already converted; the text in err tells this from an
      // empty command line.
      return {};
    }
    args.push_back(std::move(*arg));
  }
  return args;
}

bool ChangeDirectory(std::string_view dosName) {
  return ::chdir(ToHostPath(dosName).c_str()) == 0;
}

}  // namespace dk
