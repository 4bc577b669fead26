// The parts of stream_file.h alike on every system: the buffers in front of the files
// written, and the operations made of others.
#include "platform/stream_file.h"

namespace dk {

namespace {

// Large enough that a copy costs about what the system's own tools cost.
constexpr std::size_t kBufferSize = 1 << 20;

}  // namespace

InputFile::~InputFile() {
  Close();
}

OutputFile::~OutputFile() {
  Close();
}

bool OutputFile::Flush() {
  if (!buffer_.empty()) {
    ok_ = ok_ && WriteOut(buffer_);
    buffer_.clear();
  }
  return ok_;
}

bool OutputFile::Write(std::string_view bytes) {
  if (fd_ < 0 || !ok_) return false;
  if (buffer_.size() + bytes.size() > kBufferSize) Flush();
  if (bytes.size() >= kBufferSize) {
    ok_ = ok_ && WriteOut(bytes);
  } else {
    buffer_.append(bytes);
  }
  return ok_;
}

bool ScratchFile::Append(std::string_view bytes) {
  if (fd_ < 0 || !ok_) return false;
  buffer_.append(bytes);
  if (buffer_.size() >= kBufferSize) Flush();
  return ok_;
}

}  // namespace dk
