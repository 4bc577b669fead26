// On Windows the entries' host names are kept as whole paths, in the extended-length form
// when their directory's is too long for the plain one; fd_ only marks a directory that was
// listed, no handle stays open.
#include "platform/directory_files.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/dos_path.h"
#include "platform/win32/windows_support.h"

namespace dk {

namespace {

constexpr int kListed = 1;
constexpr unsigned char kFile = 0;
constexpr unsigned char kDirectory = 1;
constexpr unsigned char kLink = 2;  // a reparse point: a symbolic link or a junction

struct Listing {
  std::vector<std::string> names;      // code page 437
  std::vector<std::string> hostPaths;  // UTF-8, whole paths
  std::vector<unsigned char> types;
};

bool ListHostDirectory(const std::string& hostDirectory, Listing& listing) {
  const std::wstring prefix = win32::DirectoryPrefix(hostDirectory);
  const DWORD attributes = ::GetFileAttributesW(prefix.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
    return false;
  WIN32_FIND_DATAW entry;
  HANDLE find = ::FindFirstFileW((prefix + L"*").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return ::GetLastError() == ERROR_FILE_NOT_FOUND;
  do {
    const std::wstring name = entry.cFileName;
    if (name == L"." || name == L"..") continue;
    listing.names.push_back(Utf8ToCp437(win32::Narrow(name)));
    listing.hostPaths.push_back(win32::Narrow(prefix + name));
    const DWORD attributes = entry.dwFileAttributes;
    listing.types.push_back((attributes & FILE_ATTRIBUTE_REPARSE_POINT) ? kLink
                            : (attributes & FILE_ATTRIBUTE_DIRECTORY)   ? kDirectory
                                                                        : kFile);
  } while (::FindNextFileW(find, &entry));
  ::FindClose(find);
  return true;
}

}  // namespace

void DirectoryFiles::Close() {
  fd_ = -1;
  ForgetListing();
}

bool DirectoryFiles::Open(std::string_view dosDirectory) {
  Close();
  Listing listing;
  if (!ListHostDirectory(ToHostPath(dosDirectory), listing)) return false;
  names_ = std::move(listing.names);
  hostNames_ = std::move(listing.hostPaths);
  types_ = std::move(listing.types);
  return List(kListed);
}

bool DirectoryFiles::Open(const DirectoryFiles& parent, std::size_t index) {
  Close();
  if (parent.fd_ < 0 || index >= parent.hostNames_.size()) return false;
  Listing listing;
  if (!ListHostDirectory(parent.hostNames_[index], listing)) return false;
  names_ = std::move(listing.names);
  hostNames_ = std::move(listing.hostPaths);
  types_ = std::move(listing.types);
  return List(kListed);
}

// Here only the look-up tables are made from the listing Open took.
bool DirectoryFiles::List(int fd) {
  fd_ = fd;
  // The match without regard to case takes the first name in name order, as dos_path.h.
  IndexNames(names_);
  return true;
}

bool DirectoryFiles::IsDirectory(std::size_t index) const {
  if (index >= types_.size()) return false;
  if (types_[index] != kLink) return types_[index] == kDirectory;
  return TargetTypeOf(index) == FileType::kDirectory;
}

FileType DirectoryFiles::TypeOf(std::size_t index) const {
  if (index >= types_.size()) return FileType::kMissing;
  if (types_[index] == kLink) return FileType::kSymbolicLink;
  return types_[index] == kDirectory ? FileType::kDirectory : FileType::kRegular;
}

FileType DirectoryFiles::TargetTypeOf(std::size_t index) const {
  if (index >= types_.size()) return FileType::kMissing;
  if (types_[index] != kLink) return TypeOf(index);
  const DWORD attributes = ::GetFileAttributesW(win32::WideHostPath(hostNames_[index]).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return FileType::kMissing;
  // The attributes are the link's own; a link to a directory is marked a directory.
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? FileType::kDirectory : FileType::kRegular;
}

bool DirectoryFiles::ReadStart(std::size_t index, std::size_t limit, std::string& bytes,
                               std::uint64_t& length, FileRole /*role: links are POSIX's*/,
                               std::string* /*err*/) const {
  bytes.clear();
  if (index >= hostNames_.size() || IsDirectory(index)) return false;
  HANDLE file = ::CreateFileW(win32::WideHostPath(hostNames_[index]).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  length = win32::SizeOf(file);
  bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(length, limit)));
  const std::int64_t got = win32::ReadUpTo(file, bytes.data(), bytes.size());
  ::CloseHandle(file);
  bytes.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
  return got >= 0;
}

}  // namespace dk
