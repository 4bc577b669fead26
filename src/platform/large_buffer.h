// Memory for the whole of a large file, taken from the system in one piece: in large pages
// where the system gives them, which spares the cost of each small page's first touch (a
// 50 MiB file read into ordinary memory costs two to three times what cat takes to copy it).
#pragma once

#include <cstddef>
#include <string_view>

namespace dk {

class LargeBuffer {
 public:
  LargeBuffer() = default;
  ~LargeBuffer();
  LargeBuffer(const LargeBuffer&) = delete;
  LargeBuffer& operator=(const LargeBuffer&) = delete;

  // Room for `size` bytes, whose contents are undefined until written; the old room goes.
  bool Allocate(std::size_t size);
  char* data() const { return data_; }
  std::size_t size() const { return size_; }
  std::string_view view() const { return {data_, size_}; }

 private:
  void Release();

  char* data_ = nullptr;
  std::size_t size_ = 0;
  void* mapping_ = nullptr;
  std::size_t mapped_ = 0;
};

}  // namespace dk
