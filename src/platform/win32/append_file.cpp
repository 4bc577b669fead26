#include "platform/append_file.h"

#include "platform/dos_path.h"
#include "platform/internal/file_notice.h"
#include "platform/win32/file_changes.h"
#include "platform/win32/windows_support.h"

namespace dk {

namespace fc = file_changes;
using win32::AdoptHandle;
using win32::CloseDescriptor;
using win32::HandleOf;

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// An append-only handle: every write lands at the end of the file as it is then, so the
// mailbox's records written meanwhile are never overwritten.
constexpr DWORD kAppendAccess = FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE;

// Why the open file may not be appended to; empty when it may.
std::string_view Refusal(HANDLE file, bool refuseLink) {
  BY_HANDLE_FILE_INFORMATION info;
  if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileInformationByHandle(file, &info))
    return file_notice::kNoFile;
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return file_notice::kNoFile;
  const bool link = (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  return refuseLink && link ? file_notice::kSymbolicLink : std::string_view();
}

std::uint64_t PositionOf(HANDLE file) {
  LARGE_INTEGER none{};
  LARGE_INTEGER at{};
  return ::SetFilePointerEx(file, none, &at, FILE_CURRENT) ? static_cast<std::uint64_t>(at.QuadPart)
                                                           : 0;
}

}  // namespace

AppendingFile::~AppendingFile() {
  Close();
}

bool AppendingFile::Open(std::string_view dosName, const AppendPlace& place, std::string* err) {
  Close();
  host_ = ToHostPath(dosName);
  appended_ = runStart_ = runBytes_ = end_ = 0;
  runs_.clear();
  lastTorn_ = false;
  // A name from a file's contents is opened as the link itself, which is then refused.
  const DWORD flags =
      FILE_ATTRIBUTE_NORMAL | (place.fromContent ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
  HANDLE file = fc::OpenToWrite(win32::WideHostPath(host_), kAppendAccess, OPEN_ALWAYS, flags);
  if (file == INVALID_HANDLE_VALUE) return false;
  created_ = ::GetLastError() != ERROR_ALREADY_EXISTS;
  const std::string_view refusal = Refusal(file, place.fromContent);
  if (!refusal.empty()) {
    ::CloseHandle(file);
    place.fromContent ? file_notice::RefuseWorkingFile(err, dosName, refusal)
                      : file_notice::Refuse(err, dosName, refusal);
    return false;
  }
  fd_ = AdoptHandle(file);
  return fd_ >= 0;
}

bool AppendingFile::Append(std::string_view piece) {
  if (fd_ < 0) return false;
  if (piece.empty()) return true;
  // One call: a second one for the rest could land after another writer's record.
  if (piece.size() > win32::kLargestCall) return false;
  HANDLE file = HandleOf(fd_);
  DWORD n = 0;
  const bool ok = fc::Write(file, piece.data(), static_cast<DWORD>(piece.size()), &n) != 0;
  // The file pointer of an append-only handle stands right after what the write added.
  if (n > 0) Remember(PositionOf(file) - n, n);
  lastTorn_ = n > 0 && n < piece.size();
  return ok && n == piece.size();
}

TakeBack AppendingFile::TakeBackOwnBytes() {
  if (fd_ < 0) return {appended_, lastTorn_};
  // The append-only handle may not cut; a second handle to the same open file may, found
  // through the first rather than by name.
  HANDLE cutter = ::ReOpenFile(HandleOf(fd_), GENERIC_WRITE, kShareAll, 0);
  if (cutter == INVALID_HANDLE_VALUE) return {appended_, lastTorn_};
  if (runBytes_ > 0 && fc::CutBackIfEndsAt(cutter, end_, runStart_) == 0) {
    appended_ -= runBytes_;
    end_ = runStart_;
    runBytes_ = 0;
    runs_.pop_back();
    lastTorn_ = false;
  }
  const bool empty = win32::SizeOf(cutter) == 0;
  ::CloseHandle(cutter);
  if (created_ && appended_ == 0 && empty) {
    HANDLE remover = ::ReOpenFile(HandleOf(fd_), DELETE, kShareAll, 0);
    if (remover != INVALID_HANDLE_VALUE) {
      fc::DeleteOnClose(remover);
      ::CloseHandle(remover);
    }
  }
  created_ = false;
  return {appended_, lastTorn_};
}

bool AppendingFile::Close() {
  if (fd_ < 0) return true;
  CloseDescriptor(fd_);
  fd_ = -1;
  return true;
}

}  // namespace dk
