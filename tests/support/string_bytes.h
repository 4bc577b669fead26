// A file held in a string, read and written through the merge's ByteSource and ByteSink.
#pragma once

#include <algorithm>
#include <string>

#include "db/record_merge.h"

namespace dk::testing {

class StringSource : public ByteSource {
 public:
  explicit StringSource(std::string bytes) : bytes_(std::move(bytes)) {}
  std::uint64_t Length() const override { return bytes_.size(); }
  bool ReadAt(std::uint64_t offset, std::size_t size, std::string& bytes) const override {
    bytes = offset < bytes_.size() ? bytes_.substr(static_cast<std::size_t>(offset), size) : "";
    return true;
  }

 private:
  std::string bytes_;
};

class StringSink : public ByteSink {
 public:
  bool Write(std::string_view bytes) override {
    written.append(bytes);
    return true;
  }
  std::string written;
};

}  // namespace dk::testing
