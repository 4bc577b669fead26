#include "platform/large_buffer.h"

#include <sys/mman.h>

#include <cstdint>

namespace dk {

namespace {

// The large pages of x86-64 and of most arm64 kernels.
constexpr std::size_t kLargePage = std::size_t{2} << 20;

}  // namespace

LargeBuffer::~LargeBuffer() {
  Release();
}

void LargeBuffer::Release() {
  if (mapping_) ::munmap(mapping_, mapped_);
  mapping_ = nullptr;
  data_ = nullptr;
  size_ = mapped_ = 0;
}

bool LargeBuffer::Allocate(std::size_t size) {
  Release();
  if (size == 0) return true;
  // One large page more, so the room can start on a large page's boundary.
  mapped_ = size + kLargePage;
  void* mapping =
      ::mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) {
    mapped_ = 0;
    return false;
  }
  mapping_ = mapping;
  const auto start = reinterpret_cast<std::uintptr_t>(mapping);
  const std::uintptr_t aligned = (start + kLargePage - 1) / kLargePage * kLargePage;
  data_ = reinterpret_cast<char*>(aligned);
  size_ = size;
#ifdef MADV_HUGEPAGE
  // Only advice: without large pages the room is the same, only slower to fill.
  ::madvise(data_, size, MADV_HUGEPAGE);
#endif
  return true;
}

}  // namespace dk
