// A mailbox file read by offset for the record merges and the undo: its length taken once
// when opened, so that a merge reads the file as it was then, and a later change shows in
// the file's stamp.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "db/record_merge.h"
#include "platform/dos_file.h"

namespace dk {

class FileBytes : public ByteSource {
 public:
  bool Open(const std::string& dosName, std::string* err = nullptr) {
    if (!file_.Open(dosName, 1, false, err)) return false;
    length_ = static_cast<std::uint64_t>(file_.Count());
    return true;
  }
  std::uint64_t Length() const override { return length_; }
  bool ReadAt(std::uint64_t offset, std::size_t size, std::string& bytes) const override {
    const std::uint64_t left = offset < length_ ? length_ - offset : 0;
    const auto want = static_cast<std::int64_t>(std::min<std::uint64_t>(size, left));
    bytes.clear();
    return want == 0 || file_.ReadRun(static_cast<std::int64_t>(offset) + 1, want, bytes);
  }

 private:
  RecordFile file_;
  std::uint64_t length_ = 0;
};

class WriterSink : public ByteSink {
 public:
  explicit WriterSink(ReplacingWriter& writer) : writer_(writer) {}
  bool Write(std::string_view bytes) override { return writer_.Write(bytes); }

 private:
  ReplacingWriter& writer_;
};

}  // namespace dk
