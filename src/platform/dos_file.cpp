#include "platform/dos_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/cp437.h"
#include "platform/dos_path.h"
#include "platform/file_changes.h"

namespace dk {

namespace fc = file_changes;

namespace {

constexpr std::size_t kDirectWrite = 1u << 16;

bool StatHost(std::string_view dosName, struct stat& st) {
  return ::stat(ToHostPath(dosName).c_str(), &st) == 0;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = fc::Write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

std::string DirectoryOf(const std::string& hostPath) {
  auto slash = hostPath.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return hostPath.substr(0, slash);
}

constexpr std::size_t kCopyBlock = 1 << 20;
// Large pieces: each call to the kernel costs, and cp asks for the whole file in one.
constexpr std::size_t kKernelCopyBlock = 8 << 20;

enum class KernelCopy { kDone, kFailed, kUnsupported };

// The rest of `in` copied to `out` without passing through the program, as cp copies: a
// copy then costs about what cp costs.
KernelCopy CopyInKernel(int in, int out) {
  for (bool first = true;; first = false) {
    const ssize_t n = fc::CopyRange(in, out, kKernelCopyBlock);
    if (n == 0) return KernelCopy::kDone;
    if (n > 0) continue;
    if (errno == EINTR) continue;
    const bool unsupported =
        errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP;
    return first && unsupported ? KernelCopy::kUnsupported : KernelCopy::kFailed;
  }
}

// The rest of `in` copied to `out` through a buffer.
bool CopyThrough(int in, int out) {
  std::string buffer(kCopyBlock, '\0');
  for (;;) {
    ssize_t n = ::read(in, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n == 0;
    if (!WriteAll(out, buffer.data(), static_cast<std::size_t>(n))) return false;
  }
}

}  // namespace

bool FileExists(std::string_view dosName) {
  struct stat st;
  return StatHost(dosName, st) && S_ISREG(st.st_mode) &&
         ::access(ToHostPath(dosName).c_str(), R_OK) == 0;
}

bool IsDirectory(std::string_view dosName) {
  struct stat st;
  return StatHost(dosName, st) && S_ISDIR(st.st_mode);
}

std::optional<std::uint64_t> FileLength(std::string_view dosName) {
  struct stat st;
  if (!StatHost(dosName, st) || !S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

namespace {

// Most names are spelled as on disk: then the file opens without matching each component.
int OpenForReading(std::string_view dosName) {
  int fd = ::open(ExactHostPath(dosName).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 && (errno == ENOENT || errno == ENOTDIR))
    fd = ::open(ToHostPath(dosName).c_str(), O_RDONLY | O_CLOEXEC);
  return fd;
}

// Reads up to `limit` bytes of a regular file from its start; `length` is the whole file's.
bool ReadStart(std::string_view dosName, std::uint64_t limit, std::string& bytes,
               std::uint64_t& length) {
  bytes.clear();
  int fd = OpenForReading(dosName);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  length = static_cast<std::uint64_t>(st.st_size);
  bytes.resize(static_cast<std::size_t>(std::min(length, limit)));
  std::size_t got = 0;
  bool ok = true;
  while (got < bytes.size()) {
    ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  ::close(fd);
  return ok;
}

}  // namespace

bool ReadWholeFile(std::string_view dosName, std::string& bytes) {
  std::uint64_t length = 0;
  return ReadStart(dosName, UINT64_MAX, bytes, length);
}

bool ReadFileStart(std::string_view dosName, std::size_t limit, std::string& bytes,
                   std::uint64_t& length) {
  return ReadStart(dosName, limit, bytes, length);
}

bool DeleteFile(std::string_view dosName) {
  return fc::Unlink(ToHostPath(dosName).c_str()) == 0;
}

std::size_t DeleteFilesIn(std::string_view dosDirectory, const std::vector<std::string>& names) {
  const std::string hostDirectory = ToHostPath(dosDirectory);
  std::size_t deleted = 0;
  for (const std::string& name : names) {
    // The exact spelling first, as ToHostPath tries it; the search without regard to case
    // only when that is not there.
    bool gone = false;
    if (name.find_first_of("\\/") == std::string::npos) {
      gone = fc::Unlink((hostDirectory + "/" + Cp437ToUtf8(name)).c_str()) == 0;
      if (!gone && errno != ENOENT) continue;
    }
    if (gone || DeleteFile(std::string(dosDirectory) + "\\" + name)) ++deleted;
  }
  return deleted;
}

bool RenameFile(std::string_view from, std::string_view to) {
  return fc::Rename(ToHostPath(from).c_str(), ToHostPath(to).c_str()) == 0;
}

bool CreateDirectory(std::string_view dosName) {
  return fc::MakeDirectory(ToHostPath(dosName).c_str()) == 0 || IsDirectory(dosName);
}

bool AppendToFile(std::string_view dosName, std::string_view bytes) {
  const std::string host = ToHostPath(dosName);
  struct stat st;
  const bool existed = ::stat(host.c_str(), &st) == 0;
  int fd = fc::OpenToWrite(host.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC);
  if (fd < 0) return false;
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return false;
  }
  bool ok = WriteAll(fd, bytes.data(), bytes.size());
  ok = ::close(fd) == 0 && ok;
  // A full disk can stop a write half-way: half a line or record must not stay at the end.
  if (!ok && existed) fc::Truncate(host.c_str(), st.st_size);
  if (!ok && !existed) fc::Unlink(host.c_str());
  return ok;
}

bool ListDirectory(std::string_view dosName, std::vector<std::string>& names) {
  names.clear();
  DIR* d = ::opendir(ToHostPath(dosName).c_str());
  if (!d) return false;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    names.push_back(Utf8ToCp437(name));
  }
  ::closedir(d);
  return true;
}

ReplacingWriter::~ReplacingWriter() {
  Abandon();
}

bool ReplacingWriter::Open(std::string_view dosName, bool sync) {
  Abandon();
  sync_ = sync;
  target_ = ToHostPath(dosName);
  std::string base =
      target_.substr(target_.rfind('/') == std::string::npos ? 0 : target_.rfind('/') + 1);
  temp_ = DirectoryOf(target_) + "/." + base + ".dk" + std::to_string(::getpid()) + ".tmp";
  fd_ = fc::OpenToWrite(temp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC);
  ok_ = fd_ >= 0;
  return ok_;
}

bool ReplacingWriter::Flush() {
  if (!buffer_.empty()) {
    ok_ = ok_ && WriteAll(fd_, buffer_.data(), buffer_.size());
    buffer_.clear();
  }
  return ok_;
}

bool ReplacingWriter::Write(std::string_view bytes) {
  if (fd_ < 0) return false;
  // A large piece goes out as it is rather than through a second copy in the buffer.
  if (bytes.size() >= kDirectWrite) {
    Flush();
    ok_ = ok_ && WriteAll(fd_, bytes.data(), bytes.size());
    return ok_;
  }
  buffer_.append(bytes);
  if (buffer_.size() >= (1u << 20)) Flush();
  return ok_;
}

bool ReplacingWriter::Commit(const std::function<bool()>& stillWanted) {
  if (fd_ < 0) return false;
  Flush();
  // Keep the old file's permissions, so a replaced mailbox file stays readable as before.
  struct stat st;
  if (ok_ && ::stat(target_.c_str(), &st) == 0) fc::ChangeMode(fd_, st.st_mode & 07777);
  ok_ = ok_ && (!sync_ || fc::Sync(fd_) == 0);
  ok_ = (::close(fd_) == 0) && ok_;
  fd_ = -1;
  ok_ = ok_ && (!stillWanted || stillWanted());
  if (ok_ && fc::Rename(temp_.c_str(), target_.c_str()) == 0) {
    temp_.clear();
    return true;
  }
  fc::Unlink(temp_.c_str());
  temp_.clear();
  return false;
}

void ReplacingWriter::Abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) fc::Unlink(temp_.c_str());
  temp_.clear();
  buffer_.clear();
  ok_ = false;
}

bool ReplaceFile(std::string_view dosName, std::string_view bytes, bool sync) {
  ReplacingWriter writer;
  return writer.Open(dosName, sync) && writer.Write(bytes) && writer.Commit();
}

bool CopyFile(std::string_view from, std::string_view to, bool sync) {
  int in = ::open(ToHostPath(from).c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  std::string target = ToHostPath(to);
  std::string temp = DirectoryOf(target) + "/.dkcopy" + std::to_string(::getpid()) + ".tmp";
  int out = fc::OpenToWrite(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC);
  bool ok = out >= 0;
  if (ok) {
    const KernelCopy copied = CopyInKernel(in, out);
    ok =
        copied == KernelCopy::kDone || (copied == KernelCopy::kUnsupported && CopyThrough(in, out));
    if (ok && sync) ok = fc::Sync(out) == 0;
    ok = (::close(out) == 0) && ok;
  }
  ::close(in);
  if (ok && fc::Rename(temp.c_str(), target.c_str()) == 0) return true;
  if (out >= 0) fc::Unlink(temp.c_str());
  return false;
}

RecordFile::~RecordFile() {
  Close();
}

bool RecordFile::Open(std::string_view dosName, int recordLength, bool writable) {
  Close();
  fd_ = ::open(ToHostPath(dosName).c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  length_ = recordLength;
  return fd_ >= 0;
}

void RecordFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::int64_t RecordFile::Count() const {
  struct stat st;
  if (fd_ < 0 || length_ <= 0 || ::fstat(fd_, &st) != 0) return 0;
  return st.st_size / length_;
}

bool RecordFile::Read(std::int64_t n, std::string& record) const {
  return ReadRun(n, 1, record);
}

bool RecordFile::ReadRun(std::int64_t n, std::int64_t count, std::string& records) const {
  // No filling first: the run is read over, and only what the file does not hold is NUL.
  records.resize(static_cast<std::size_t>(count > 0 ? count * length_ : 0));
  if (fd_ < 0 || n < 1) {
    std::fill(records.begin(), records.end(), '\0');
    return false;
  }
  off_t offset = static_cast<off_t>(n - 1) * length_;
  std::size_t got = 0;
  while (got < records.size()) {
    ssize_t r =
        ::pread(fd_, records.data() + got, records.size() - got, offset + static_cast<off_t>(got));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += static_cast<std::size_t>(r);
  }
  std::fill(records.begin() + static_cast<std::ptrdiff_t>(got), records.end(), '\0');
  return got == records.size();
}

bool RecordFile::Write(std::int64_t n, std::string_view record) {
  if (fd_ < 0 || n < 1) return false;
  off_t offset = static_cast<off_t>(n - 1) * length_;
  std::size_t done = 0;
  std::size_t size = std::min<std::size_t>(record.size(), static_cast<std::size_t>(length_));
  while (done < size) {
    ssize_t w =
        fc::WriteAt(fd_, record.data() + done, size - done, offset + static_cast<off_t>(done));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    done += static_cast<std::size_t>(w);
  }
  return true;
}

bool RecordFile::Sync() {
  return fd_ >= 0 && fc::Sync(fd_) == 0;
}

bool OpenTextFile(std::string_view dosName, TextInput& file) {
  file.pos = 0;
  return ReadWholeFile(dosName, file.data);
}

}  // namespace dk
