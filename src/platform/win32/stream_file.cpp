/*
 * Keeps files open as descriptors in fd_, -1 when closed, and does the reading and writing on the
 * Win32 handles behind them. Input is read in order from its start, output is created empty and
 * ended by Finish, and the scratch file gathers bytes in buffer_, appends them on Flush and gives
 * them back from any offset. In the scratch file ok_ remembers a failure, so later steps fail too
 * until a Create succeeds.
 */
#include "platform/stream_file.h"

#include <algorithm>

#include "platform/dos_path.h"
#include "platform/internal/open_file_stamp.h"
#include "platform/win32/file_changes.h"
#include "platform/win32/windows_support.h"

namespace dk {

namespace fc = file_changes;
using win32::AdoptHandle;
using win32::CloseDescriptor;
using win32::HandleOf;

namespace {

// Others may write, rename or delete the file while it is open here for reading.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool IsRegularFile(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info;
  return ::GetFileInformationByHandle(file, &info) &&
         (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool ReadAll(HANDLE file, char* data, std::size_t size) {
  return win32::ReadUpTo(file, data, size) == static_cast<std::int64_t>(size);
}

// The offset travels in two halves: 0x100000005 gives Offset 5 and OffsetHigh 1. The read also
// moves the file pointer, and the end of the file before `size` bytes is a failure.
bool ReadAllAt(HANDLE file, char* data, std::size_t size, std::uint64_t offset) {
  while (size > 0) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD n = 0;
    const DWORD piece = static_cast<DWORD>(std::min(size, win32::kLargestCall));
    if (!::ReadFile(file, data, piece, &n, &at) || n == 0) return false;
    data += n;
    size -= n;
    offset += n;
  }
  return true;
}

// Moves the file pointer to the end, for the writes that follow.
bool SeekToEnd(HANDLE file) {
  LARGE_INTEGER zero{};
  return ::SetFilePointerEx(file, zero, nullptr, FILE_END) != 0;
}

}  // namespace

bool InputFile::Open(std::string_view dosName, std::string* /*err: links are POSIX's*/) {
  Close();
  HANDLE file = ::CreateFileW(win32::HostPath(dosName).c_str(), GENERIC_READ, kShareAll, nullptr,
                              OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  if (!IsRegularFile(file)) {
    ::CloseHandle(file);
    return false;
  }
  length_ = win32::SizeOf(file);
  fd_ = AdoptHandle(file);
  return fd_ >= 0;
}

std::optional<FileStamp> InputFile::Stamp() const {
  if (fd_ < 0) return std::nullopt;
  return StampOfOpenFile(fd_);
}

void InputFile::Close() {
  CloseDescriptor(fd_);
  fd_ = -1;
  length_ = 0;
}

// The block has the full size even after a failed or short read, so only the result tells whether
// its bytes count.
bool InputFile::Read(std::string& block, std::size_t size) {
  block.resize(size);
  return fd_ >= 0 && ReadAll(HandleOf(fd_), block.data(), size);
}

bool InputFile::ReadInto(char* data, std::size_t size) {
  return fd_ >= 0 && ReadAll(HandleOf(fd_), data, size);
}

// The probe uses up a byte when there is one, so this belongs after the last wanted read.
bool InputFile::AtEnd() {
  char probe;
  return fd_ >= 0 && win32::ReadUpTo(HandleOf(fd_), &probe, 1) == 0;
}

bool OutputFile::Create(std::string_view dosName, std::string* /*err: links are POSIX's*/) {
  Close();
  HANDLE file =
      fc::OpenToWrite(win32::HostPath(dosName), GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS);
  if (file == INVALID_HANDLE_VALUE || !IsRegularFile(file)) {
    if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
    return false;
  }
  fd_ = AdoptHandle(file);
  ok_ = fd_ >= 0;
  return ok_;
}

bool OutputFile::WriteOut(std::string_view bytes) {
  return fc::WriteAll(HandleOf(fd_), bytes.data(), bytes.size());
}

// Buffered bytes must go out before the sync, and the sync needs the open handle. The descriptor
// is closed after a failure too, and a second call returns false.
bool OutputFile::Finish(bool sync) {
  if (fd_ < 0) return false;
  Flush();
  if (sync) ok_ = ok_ && fc::Sync(HandleOf(fd_));
  CloseDescriptor(fd_);
  fd_ = -1;
  return ok_;
}

void OutputFile::Close() {
  CloseDescriptor(fd_);
  fd_ = -1;
  ok_ = false;
  buffer_.clear();
}

ScratchFile::~ScratchFile() {
  CloseDescriptor(fd_);
}

// The temporary directory is on another disk than the file beside which a POSIX scratch
// file lies; Windows gives no file without a name in its place.
bool ScratchFile::Create(std::string_view /*besideDosName*/) {
  CloseDescriptor(fd_);
  fd_ = -1;
  // Windows keeps the name of an open file, so the file lies in the system's temporary
  // directory, not in the current one; the system deletes it when its handle closes, also
  // when the process dies.
  wchar_t directory[MAX_PATH + 1];
  const DWORD length = ::GetTempPathW(MAX_PATH + 1, directory);
  // A buffer that is too small makes the call return the size it needs, hence the upper check.
  if (length == 0 || length > MAX_PATH) return false;
  std::wstring name;
  fd_ = AdoptHandle(fc::CreateTemporary(
      std::wstring(directory, length) + L"dkscratch", L".tmp", GENERIC_READ | GENERIC_WRITE,
      FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, name));
  if (fd_ < 0) return false;
  ok_ = true;
  buffer_.clear();
  return true;
}

// ReadAt leaves the file pointer where its read ended, so each write first seeks to the end. The
// buffer is emptied even when the write fails; ok_ then stops later writes from following a gap.
bool ScratchFile::Flush() {
  if (!buffer_.empty()) {
    ok_ = ok_ && SeekToEnd(HandleOf(fd_)) &&
          fc::WriteAll(HandleOf(fd_), buffer_.data(), buffer_.size());
    buffer_.clear();
  }
  return ok_;
}

// Copies in pieces of at most 1 MiB: 2,500,000 bytes go as 1,048,576 twice and then 402,848. Input
// that ends early makes ok_ false.
bool ScratchFile::CopyFrom(InputFile& in, std::uint64_t size) {
  std::string block;
  while (ok_ && size > 0) {
    const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(size, 1 << 20));
    ok_ = in.Read(block, piece) && Append(block);
    size -= piece;
  }
  return ok_ && Flush();
}

// Flushes first, so that bytes still in buffer_ can be read back as well.
bool ScratchFile::ReadAt(std::uint64_t offset, char* data, std::size_t size) {
  return fd_ >= 0 && Flush() && ReadAllAt(HandleOf(fd_), data, size, offset);
}

}  // namespace dk
