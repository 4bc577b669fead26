// The parts of dos_file.h alike on every system: the operations made of others, and the
// buffer in front of a ReplacingWriter's temporary file.
#include "platform/dos_file.h"

#include <cstdint>

#include "platform/append_file.h"

namespace dk {

namespace {

// A piece this large goes out as it is rather than through a second copy in the buffer.
constexpr std::size_t kDirectWrite = 1u << 16;
constexpr std::size_t kBufferSize = 1u << 20;

}  // namespace

bool ReadWholeFile(std::string_view dosName, std::string& bytes, FileRole role, std::string* err) {
  std::uint64_t length = 0;
  return ReadFileStart(dosName, SIZE_MAX, bytes, length, role, err);
}

bool OpenTextFile(std::string_view dosName, TextInput& file, FileRole role, std::string* err) {
  file.pos = 0;
  return ReadWholeFile(dosName, file.data, role, err);
}

bool ReplaceFile(std::string_view dosName, std::string_view bytes, FileRole role,
                 std::string* err) {
  ReplacingWriter writer;
  return writer.Open(dosName, role, {}, err) && writer.Write(bytes) && writer.Commit();
}

ReplacingWriter::~ReplacingWriter() {
  Abandon();
}

bool ReplacingWriter::Flush() {
  if (!buffer_.empty()) {
    ok_ = ok_ && WriteOut(buffer_);
    buffer_.clear();
  }
  return ok_;
}

bool ReplacingWriter::Write(std::string_view bytes) {
  if (fd_ < 0) return false;
  if (bytes.size() >= kDirectWrite) {
    Flush();
    ok_ = ok_ && WriteOut(bytes);
    return ok_;
  }
  buffer_.append(bytes);
  if (buffer_.size() >= kBufferSize) Flush();
  return ok_;
}

RecordFile::~RecordFile() {
  Close();
}

bool RecordFile::Read(std::int64_t n, std::string& record) const {
  return ReadRun(n, 1, record);
}

bool AppendToFile(std::string_view dosName, std::string_view bytes, std::string_view model,
                  AppendName name, bool* partLeft, std::string* err) {
  if (partLeft) *partLeft = false;
  AppendingFile file;
  if (!file.Open(dosName, {model, false, name == AppendName::kFromContent}, err)) return false;
  if (file.Append(bytes) && file.Close()) return true;
  // A full disk can stop the write half-way: half a line or record must not stay at the end,
  // but a line the mailbox wrote after it does.
  const TakeBack back = file.TakeBackOwnBytes();
  if (partLeft) *partLeft = back.left > 0;
  return false;
}

}  // namespace dk
