#include "platform/large_buffer.h"

#include "platform/win32/windows_support.h"

namespace dk {

LargeBuffer::~LargeBuffer() {
  Release();
}

void LargeBuffer::Release() {
  if (mapping_) ::VirtualFree(mapping_, 0, MEM_RELEASE);
  mapping_ = nullptr;
  data_ = nullptr;
  size_ = mapped_ = 0;
}

// Large pages need a privilege the sysop's account seldom has: ordinary pages, in one piece.
bool LargeBuffer::Allocate(std::size_t size) {
  Release();
  if (size == 0) return true;
  mapping_ = ::VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (!mapping_) return false;
  mapped_ = size;
  data_ = static_cast<char*>(mapping_);
  size_ = size;
  return true;
}

}  // namespace dk
