#include "platform/dos_file.h"

#include <algorithm>
#include <cstdint>

#include "platform/cp437.h"
#include "platform/dos_path.h"
#include "platform/internal/file_notice.h"
#include "platform/undo_store.h"
#include "platform/win32/file_changes.h"
#include "platform/win32/windows_support.h"

namespace dk {

namespace fc = file_changes;
using win32::AdoptHandle;
using win32::CloseDescriptor;
using win32::HandleOf;
using win32::HostPath;
using win32::kLargestCall;
using win32::ReadUpTo;
using win32::SizeOf;

namespace {

constexpr std::size_t kCopyBlock = 1 << 20;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool Attributes(std::string_view dosName, WIN32_FILE_ATTRIBUTE_DATA& data) {
  return ::GetFileAttributesExW(HostPath(dosName).c_str(), GetFileExInfoStandard, &data) != 0;
}

bool IsDirectoryAttribute(DWORD attributes) {
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

HANDLE OpenExisting(const std::wstring& path, DWORD access) {
  return ::CreateFileW(path.c_str(), access, kShareAll, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::wstring DirectoryOf(const std::wstring& hostPath) {
  const auto cut = hostPath.find_last_of(L"\\/");
  if (cut == std::wstring::npos) return L".";
  if (cut == 0 || hostPath[cut - 1] == L':') return hostPath.substr(0, cut + 1);
  return hostPath.substr(0, cut);
}

std::wstring BaseOf(const std::wstring& hostPath) {
  const auto cut = hostPath.find_last_of(L"\\/:");
  return cut == std::wstring::npos ? hostPath : hostPath.substr(cut + 1);
}

std::wstring Join(const std::wstring& directory, const std::wstring& name) {
  if (!directory.empty() && (directory.back() == L'\\' || directory.back() == L'/'))
    return directory + name;
  return directory + L"\\" + name;
}

// A new temporary file beside the target: ".<name>.dkXXXXXX.tmp", as on POSIX hosts, so the
// mailbox check knows it as the tool's own.
HANDLE CreateTemporaryBeside(const std::wstring& target, const std::wstring& name, DWORD flags,
                             std::wstring& temp) {
  return fc::CreateTemporary(Join(DirectoryOf(target), L"." + name + L".dk"), L".tmp",
                             GENERIC_WRITE, flags, temp);
}

// A rename over an existing file. A directory in the target's place stays, as on POSIX
// (Wine would otherwise put the file in its place).
bool RenameOverFile(const std::wstring& from, const std::wstring& to) {
  const DWORD attributes = ::GetFileAttributesW(to.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && IsDirectoryAttribute(attributes)) return false;
  return fc::Rename(from, to) != 0;
}

// The path with its last component spelled as in the directory, so that a replaced file
// keeps its name as the sysop or the mailbox wrote it ("dpkr.cfg" stays "dpkr.cfg").
std::wstring AsSpelledOnDisk(const std::wstring& path) {
  WIN32_FIND_DATAW found;
  HANDLE find = ::FindFirstFileW(path.c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return path;
  ::FindClose(find);
  const auto cut = path.find_last_of(L"\\/:");
  return (cut == std::wstring::npos ? L"" : path.substr(0, cut + 1)) + found.cFileName;
}

// Puts `temp` in the place of `target`: ReplaceFileW keeps the attributes and access rights
// of an existing target, and a new target gets the rename. When ReplaceFileW fails and the
// target is still there, it stays as it is: a rename would drop its attributes and access
// rights. Only when the failed call has taken the target away does the rename follow, so
// that the new contents are not lost as well.
bool MoveIntoPlace(const std::wstring& temp, const std::wstring& target, std::string_view dosTarget,
                   std::string* err) {
  const DWORD attributes = ::GetFileAttributesW(target.c_str());
  const bool targetExists = attributes != INVALID_FILE_ATTRIBUTES;
  if (targetExists && IsDirectoryAttribute(attributes)) return false;
  if (!targetExists) return RenameOverFile(temp, target);
  const std::wstring spelled = AsSpelledOnDisk(target);
  // Wine's ReplaceFileW takes only absolute names.
  if (fc::Replace(win32::FullPath(spelled), win32::FullPath(temp))) return true;
  if (::GetFileAttributesW(spelled.c_str()) == INVALID_FILE_ATTRIBUTES)
    return RenameOverFile(temp, spelled);
  file_notice::Refuse(err, dosTarget, file_notice::kRightsNotKept);
  return false;
}

}  // namespace

bool ReadFileStart(std::string_view dosName, std::size_t limit, std::string& bytes,
                   std::uint64_t& length, FileRole /*role: links are POSIX's*/, std::string* err) {
  bytes.clear();
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (Attributes(dosName, data) && IsDirectoryAttribute(data.dwFileAttributes)) {
    file_notice::Refuse(err, dosName, file_notice::kNoFile);
    return false;
  }
  HANDLE file = OpenExisting(HostPath(dosName), GENERIC_READ);
  if (file == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(file, &info) || IsDirectoryAttribute(info.dwFileAttributes)) {
    ::CloseHandle(file);
    return false;
  }
  length = SizeOf(file);
  bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(length, limit)));
  const std::int64_t got = ReadUpTo(file, bytes.data(), bytes.size());
  ::CloseHandle(file);
  bytes.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
  return got >= 0;
}

bool FileExists(std::string_view dosName, std::string* err) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!Attributes(dosName, data)) return false;
  if (IsDirectoryAttribute(data.dwFileAttributes)) {
    file_notice::Refuse(err, dosName, file_notice::kNoFile);
    return false;
  }
  return true;
}

bool IsSymbolicLink(std::string_view dosName) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  return Attributes(dosName, data) && (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool NameTaken(std::string_view dosName) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  return Attributes(dosName, data);
}

bool IsDirectory(std::string_view dosName, std::string* /*err: links are POSIX's*/) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  return Attributes(dosName, data) && IsDirectoryAttribute(data.dwFileAttributes);
}

std::optional<std::uint64_t> FileLength(std::string_view dosName, std::string* /*err*/) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!Attributes(dosName, data) || IsDirectoryAttribute(data.dwFileAttributes))
    return std::nullopt;
  return (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

bool DeleteFile(std::string_view dosName, std::string* /*err: links are POSIX's*/) {
  return fc::Unlink(HostPath(dosName)) != 0;
}

bool DeleteFileKeepingVersion(std::string_view dosName, PendingVersion& version,
                              const std::function<bool()>& stillWanted, std::string* err) {
  version.Keep(-1, {});
  const bool deleted = (!stillWanted || stillWanted()) && DeleteFile(dosName, err);
  version.Settle(deleted);
  return deleted;
}

std::size_t DeleteFilesIn(std::string_view dosDirectory, const std::vector<std::string>& names,
                          std::string* /*err: links are POSIX's*/) {
  std::size_t deleted = 0;
  for (const std::string& name : names)
    if (DeleteFile(std::string(dosDirectory) + "\\" + name)) ++deleted;
  return deleted;
}

bool RenameFile(std::string_view from, std::string_view to,
                std::string* /*err: links are POSIX's*/) {
  return RenameOverFile(HostPath(from), HostPath(to));
}

bool CreateDirectory(std::string_view dosName, std::string* /*err: links are POSIX's*/) {
  return fc::MakeDirectory(HostPath(dosName)) != 0 || IsDirectory(dosName);
}

// Windows finds a name in one call of the system: there is no way to keep.
struct DirectoryRun::Kept {};

DirectoryRun::DirectoryRun(std::string_view) {}

DirectoryRun::~DirectoryRun() = default;

bool ListDirectory(std::string_view dosName, std::vector<std::string>& names,
                   std::string* /*err: links are POSIX's*/) {
  names.clear();
  if (!IsDirectory(dosName)) return false;
  WIN32_FIND_DATAW entry;
  HANDLE find = ::FindFirstFileW(Join(HostPath(dosName), L"*").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return ::GetLastError() == ERROR_FILE_NOT_FOUND;
  do {
    const std::wstring name = entry.cFileName;
    if (name == L"." || name == L"..") continue;
    names.push_back(Utf8ToCp437(win32::Narrow(name)));
  } while (::FindNextFileW(find, &entry));
  ::FindClose(find);
  return true;
}

bool ReplacingWriter::Open(std::string_view dosName, FileRole role, std::string_view /*model*/,
                           std::string* err) {
  Abandon();
  role_ = role;
  err_ = err;
  target_ = ToHostPath(dosName);
  // A directory in the file's place is never replaced.
  if (IsDirectory(dosName)) {
    role != FileRole::kWorking ? file_notice::Refuse(err, dosName, file_notice::kNoFile)
                               : file_notice::RefuseWorkingFile(err, dosName, file_notice::kNoFile);
    return false;
  }
  const std::wstring target = win32::WideHostPath(target_);
  std::wstring temp;
  fd_ = AdoptHandle(CreateTemporaryBeside(target, BaseOf(target), FILE_ATTRIBUTE_NORMAL, temp));
  ok_ = fd_ >= 0;
  temp_ = ok_ ? win32::Narrow(temp) : "";
  return ok_;
}

bool ReplacingWriter::WriteOut(std::string_view bytes) {
  return fc::WriteAll(HandleOf(fd_), bytes.data(), bytes.size());
}

bool ReplacingWriter::Commit(const std::function<bool()>& stillWanted) {
  if (fd_ < 0) return false;
  Flush();
  ok_ = ok_ && (role_ == FileRole::kWorking || fc::Sync(HandleOf(fd_)));
  CloseDescriptor(fd_);
  fd_ = -1;
  ok_ = ok_ && (!stillWanted || stillWanted());
  const std::wstring temp = win32::Widen(temp_);
  temp_.clear();
  const bool renamed = ok_ && MoveIntoPlace(temp, win32::WideHostPath(target_), target_, err_);
  // No versions are kept here: the version says so.
  if (version_) version_->Settle(renamed);
  version_ = nullptr;
  if (renamed) return true;
  fc::Unlink(temp);
  return false;
}

void ReplacingWriter::Abandon() {
  CloseDescriptor(fd_);
  fd_ = -1;
  if (!temp_.empty()) fc::Unlink(win32::Widen(temp_));
  temp_.clear();
  buffer_.clear();
  ok_ = false;
}

bool CopyToWorkingFile(std::string_view from, std::string_view to, std::string* err) {
  if (IsDirectory(to)) {
    file_notice::RefuseWorkingFile(err, to, file_notice::kNoFile);
    return false;
  }
  HANDLE in = OpenExisting(HostPath(from), GENERIC_READ);
  if (in == INVALID_HANDLE_VALUE) return false;
  const std::wstring target = HostPath(to);
  std::wstring temp;
  HANDLE out = CreateTemporaryBeside(target, BaseOf(target), FILE_FLAG_SEQUENTIAL_SCAN, temp);
  bool ok = out != INVALID_HANDLE_VALUE;
  if (ok) {
    std::string buffer(kCopyBlock, '\0');
    for (;;) {
      const std::int64_t n = ReadUpTo(in, buffer.data(), buffer.size());
      if (n < 0) ok = false;
      if (n <= 0 || !ok) break;
      if (!fc::WriteAll(out, buffer.data(), static_cast<std::size_t>(n))) {
        ok = false;
        break;
      }
    }
    ok = ::CloseHandle(out) != 0 && ok;
  }
  ::CloseHandle(in);
  if (ok && RenameOverFile(temp, target)) return true;
  if (out != INVALID_HANDLE_VALUE) fc::Unlink(temp);
  return false;
}

namespace {

// Both names lead to one file (names differ only in case on Windows).
bool SameFile(const std::wstring& a, const std::wstring& b) {
  HANDLE first = OpenExisting(a, 0);
  HANDLE second = OpenExisting(b, 0);
  BY_HANDLE_FILE_INFORMATION one;
  BY_HANDLE_FILE_INFORMATION two;
  const bool same =
      first != INVALID_HANDLE_VALUE && second != INVALID_HANDLE_VALUE &&
      ::GetFileInformationByHandle(first, &one) && ::GetFileInformationByHandle(second, &two) &&
      one.dwVolumeSerialNumber == two.dwVolumeSerialNumber &&
      one.nFileIndexHigh == two.nFileIndexHigh && one.nFileIndexLow == two.nFileIndexLow;
  if (first != INVALID_HANDLE_VALUE) ::CloseHandle(first);
  if (second != INVALID_HANDLE_VALUE) ::CloseHandle(second);
  return same;
}

}  // namespace

// On disk first, then in the target's place as ReplacingWriter puts its file there: the
// target's attributes and access rights stay. A working copy that is the target itself (the
// sort of sort.tmp) is in its place already.
bool ReplaceFromWorkingCopy(std::string_view workingCopy, std::string_view target,
                            const std::function<bool()>& stillWanted, std::string* err,
                            PendingVersion* version) {
  if (version) version->Settle(false);
  if (IsDirectory(target)) {
    file_notice::Refuse(err, target, file_notice::kNoFile);
    return false;
  }
  RecordFile copy;
  const bool synced = copy.Open(workingCopy, 1) && copy.Sync();
  copy.Close();
  if (!synced || (stillWanted && !stillWanted())) return false;
  if (SameFile(HostPath(workingCopy), HostPath(target))) return true;
  return MoveIntoPlace(HostPath(workingCopy), HostPath(target), target, err);
}

bool RecordFile::Open(std::string_view dosName, int recordLength, bool writable,
                      std::string* /*err: links are POSIX's*/) {
  Close();
  const DWORD access = GENERIC_READ | (writable ? GENERIC_WRITE : 0);
  HANDLE file = OpenExisting(HostPath(dosName), access);
  BY_HANDLE_FILE_INFORMATION info;
  if (file != INVALID_HANDLE_VALUE &&
      (!::GetFileInformationByHandle(file, &info) || IsDirectoryAttribute(info.dwFileAttributes))) {
    ::CloseHandle(file);
    file = INVALID_HANDLE_VALUE;
  }
  fd_ = AdoptHandle(file);
  length_ = recordLength;
  return fd_ >= 0;
}

void RecordFile::Close() {
  CloseDescriptor(fd_);
  fd_ = -1;
}

std::int64_t RecordFile::Count() const {
  if (fd_ < 0 || length_ <= 0) return 0;
  return static_cast<std::int64_t>(SizeOf(HandleOf(fd_)) / static_cast<std::uint64_t>(length_));
}

bool RecordFile::ReadRun(std::int64_t n, std::int64_t count, std::string& records) const {
  // No filling first: the run is read over, and only what the file does not hold is NUL.
  records.resize(static_cast<std::size_t>(count > 0 ? count * length_ : 0));
  if (fd_ < 0 || n < 1) {
    std::fill(records.begin(), records.end(), '\0');
    return false;
  }
  const std::uint64_t offset = static_cast<std::uint64_t>(n - 1) * length_;
  std::size_t got = 0;
  while (got < records.size()) {
    OVERLAPPED at{};
    const std::uint64_t position = offset + got;
    at.Offset = static_cast<DWORD>(position);
    at.OffsetHigh = static_cast<DWORD>(position >> 32);
    DWORD read = 0;
    const DWORD piece = static_cast<DWORD>(std::min(records.size() - got, kLargestCall));
    if (!::ReadFile(HandleOf(fd_), records.data() + got, piece, &read, &at) || read == 0) break;
    got += read;
  }
  std::fill(records.begin() + static_cast<std::ptrdiff_t>(got), records.end(), '\0');
  return got == records.size();
}

bool RecordFile::Write(std::int64_t n, std::string_view record) {
  if (fd_ < 0 || n < 1) return false;
  const std::uint64_t offset = static_cast<std::uint64_t>(n - 1) * length_;
  std::size_t done = 0;
  const std::size_t size = std::min<std::size_t>(record.size(), static_cast<std::size_t>(length_));
  while (done < size) {
    DWORD written = 0;
    if (!fc::WriteAt(HandleOf(fd_), record.data() + done, static_cast<DWORD>(size - done),
                     offset + done, &written) ||
        written == 0)
      return false;
    done += written;
  }
  return true;
}

bool RecordFile::Sync() {
  return fd_ >= 0 && fc::Sync(HandleOf(fd_));
}

}  // namespace dk
