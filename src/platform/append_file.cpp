// The part of append_file.h alike on every system: which of the file's bytes are the tool's.
#include "platform/append_file.h"

namespace dk {

void AppendingFile::Remember(std::uint64_t start, std::uint64_t written) {
  if (written == 0) return;
  // A piece that begins where the last one ended follows it with nobody's bytes between.
  if (runBytes_ > 0 && start == end_) {
    runBytes_ += written;
    runs_.back().length += written;
  } else {
    runStart_ = start;
    runBytes_ = written;
    runs_.push_back({start, written});
  }
  end_ = start + written;
  appended_ += written;
}

}  // namespace dk
