// Lets a test make every write past a length fail, as a full disk would: the kernel writes
// what fits below the limit and refuses the rest (EFBIG), so a write can stop half-way.
#pragma once

#include <sys/resource.h>

#include <csignal>

namespace dk::testing {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    Set(bytes);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  // The mailbox, played by the test in this process, is not bound by the tool's full disk.
  template <typename Write>
  auto Unlimited(Write write) {
    rlimit now{};
    ::getrlimit(RLIMIT_FSIZE, &now);
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    auto result = write();
    ::setrlimit(RLIMIT_FSIZE, &now);
    return result;
  }

 private:
  void Set(rlim_t bytes) {
    rlimit limited = previous_;
    limited.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limited);
  }

  rlimit previous_{};
  void (*previousHandler_)(int) = nullptr;
};

}  // namespace dk::testing
