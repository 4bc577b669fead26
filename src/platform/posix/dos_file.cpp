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
#include "platform/posix/file_changes.h"
#include "platform/posix/file_guard.h"
#include "platform/posix/trusted_path.h"
#include "platform/undo_store.h"
#include "platform/working_files.h"

namespace dk {

namespace fc = file_changes;
namespace guard = file_guard;

namespace {

// The name's stat, found through trusted links only (a link of anyone else's gives the
// notice and counts as no file).
bool StatHost(std::string_view dosName, struct stat& st, std::string* err) {
  trusted_path::Found found;
  if (!guard::FindTrusted(ToHostPath(dosName), trusted_path::LastLink::kFollow, found, dosName,
                          FileRole::kMailbox, err) ||
      !found.exists)
    return false;
  st = found.st;
  return true;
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

// Most names are spelled as on disk: then the file opens without matching each component.
int OpenForReading(std::string_view dosName, FileRole role, std::string* err) {
  int fd = guard::OpenRegular(ExactHostPath(dosName), O_RDONLY, dosName, role, err);
  if (fd < 0 && (errno == ENOENT || errno == ENOTDIR))
    fd = guard::OpenRegular(ToHostPath(dosName), O_RDONLY, dosName, role, err);
  return fd;
}

}  // namespace

bool FileExists(std::string_view dosName, std::string* err) {
  struct stat st;
  if (!StatHost(dosName, st, err)) return false;
  if (!S_ISREG(st.st_mode)) {
    guard::Refuse(err, dosName, guard::kNoFile);
    return false;
  }
  const int fd = OpenForReading(dosName, FileRole::kMailbox, err);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool IsDirectory(std::string_view dosName, std::string* err) {
  struct stat st;
  return StatHost(dosName, st, err) && S_ISDIR(st.st_mode);
}

bool IsSymbolicLink(std::string_view dosName) {
  struct stat st;
  return ::lstat(ToHostPath(dosName).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool NameTaken(std::string_view dosName) {
  struct stat st;
  return ::lstat(ToHostPath(dosName).c_str(), &st) == 0;
}

std::optional<std::uint64_t> FileLength(std::string_view dosName, std::string* err) {
  struct stat st;
  if (!StatHost(dosName, st, err) || !S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

bool ReadFileStart(std::string_view dosName, std::size_t limit, std::string& bytes,
                   std::uint64_t& length, FileRole role, std::string* err) {
  bytes.clear();
  const int fd = OpenForReading(dosName, role, err);
  return fd >= 0 && guard::ReadStartOf(fd, limit, bytes, length);
}

bool DeleteFile(std::string_view dosName, std::string* err) {
  // A link in the name's place goes itself; nothing it leads to is touched.
  trusted_path::Found found;
  return guard::FindTrusted(ToHostPath(dosName), trusted_path::LastLink::kStop, found, dosName,
                            FileRole::kMailbox, err) &&
         fc::UnlinkAt(found.directory.get(), found.name.c_str()) == 0;
}

bool DeleteFileKeepingVersion(std::string_view dosName, PendingVersion& version,
                              const std::function<bool()>& stillWanted, std::string* err) {
  trusted_path::Found found;
  const bool there = guard::FindTrusted(ToHostPath(dosName), trusted_path::LastLink::kStop, found,
                                        dosName, FileRole::kMailbox, err) &&
                     found.exists;
  if (there && S_ISREG(found.st.st_mode)) version.Keep(found.directory.get(), found.name);
  const bool deleted = there && (!stillWanted || stillWanted()) &&
                       fc::UnlinkAt(found.directory.get(), found.name.c_str()) == 0;
  version.Settle(deleted);
  if (deleted) guard::SyncDirectory(found.directory.get());
  return deleted;
}

std::size_t DeleteFilesIn(std::string_view dosDirectory, const std::vector<std::string>& names,
                          std::string* err) {
  trusted_path::Found found;
  trusted_path::Fd directory;
  if (guard::FindTrusted(ToHostPath(dosDirectory), trusted_path::LastLink::kFollow, found,
                         dosDirectory, FileRole::kMailbox, err))
    directory.Reset(::openat(found.directory.get(), found.name.c_str(),
                             O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  std::size_t deleted = 0;
  for (const std::string& name : names) {
    // The exact spelling first, as ToHostPath tries it; the search without regard to case
    // only when that is not there.
    bool gone = false;
    if (directory.ok() && name.find_first_of("\\/") == std::string::npos) {
      gone = fc::UnlinkAt(directory.get(), Cp437ToUtf8(name).c_str()) == 0;
      if (!gone && errno != ENOENT) continue;
    }
    if (gone || DeleteFile(std::string(dosDirectory) + "\\" + name, err)) ++deleted;
  }
  return deleted;
}

bool RenameFile(std::string_view from, std::string_view to, std::string* err) {
  trusted_path::Found source;
  trusted_path::Found target;
  constexpr auto kStop = trusted_path::LastLink::kStop;
  constexpr auto kMailbox = FileRole::kMailbox;
  return guard::FindTrusted(ToHostPath(from), kStop, source, from, kMailbox, err) &&
         guard::FindTrusted(ToHostPath(to), kStop, target, to, kMailbox, err) &&
         fc::RenameAt(source.directory.get(), source.name.c_str(), target.directory.get(),
                      target.name.c_str()) == 0;
}

bool CreateDirectory(std::string_view dosName, std::string* err) {
  trusted_path::Found found;
  return (guard::FindTrusted(ToHostPath(dosName), trusted_path::LastLink::kStop, found, dosName,
                             FileRole::kMailbox, err) &&
          fc::MakeDirectoryAt(found.directory.get(), found.name.c_str()) == 0) ||
         IsDirectory(dosName, err);
}

struct DirectoryRun::Kept {
  explicit Kept(const std::string& hostPath) : directory(hostPath) {}
  trusted_path::KeptDirectory directory;
};

DirectoryRun::DirectoryRun(std::string_view dosDirectory)
    : kept_(std::make_unique<Kept>(ExactHostPath(dosDirectory))) {}

DirectoryRun::~DirectoryRun() = default;

bool ListDirectory(std::string_view dosName, std::vector<std::string>& names, std::string* err) {
  names.clear();
  trusted_path::Found found;
  if (!guard::FindTrusted(ToHostPath(dosName), trusted_path::LastLink::kFollow, found, dosName,
                          FileRole::kMailbox, err))
    return false;
  const int fd = trusted_path::OpenDirectory(found);
  DIR* d = fd >= 0 ? ::fdopendir(fd) : nullptr;
  if (!d) {
    if (fd >= 0) ::close(fd);
    return false;
  }
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    names.push_back(Utf8ToCp437(name));
  }
  ::closedir(d);
  return true;
}

bool ReplacingWriter::Open(std::string_view dosName, FileRole role, std::string_view model,
                           std::string* err) {
  Abandon();
  role_ = role;
  guard::Place place;
  if (!guard::FindPlace(ToHostPath(dosName), dosName, role, place, err)) return false;
  fd_ = guard::CreateBeside(place, temp_);
  if (fd_ < 0) return false;
  // Until it is renamed or dropped the temporary file is the tool's, to be deleted however
  // the tool ends.
  RegisterWorkingFileAt(place.directory.get(), temp_);
  // The owner and the bits are given before any byte is written: a replace that may not
  // keep them stops before it has cost anything.
  bool given = true;
  if (role != FileRole::kWorking && place.exists) {
    given = guard::TakeOver(fd_, place, dosName, err);
  } else if (role != FileRole::kWorking) {
    newFileNotice_ =
        guard::TakeFromModel(fd_, model.empty() ? "" : ToHostPath(model), place.directory.get());
  }
  directory_ = place.directory.release();
  target_ = place.name;
  targetExists_ = place.exists;
  if (!given) {
    Abandon();
    return false;
  }
  ok_ = true;
  return true;
}

bool ReplacingWriter::WriteOut(std::string_view bytes) {
  return WriteAll(fd_, bytes.data(), bytes.size());
}

bool ReplacingWriter::CopyFrom(int fd) {
  if (fd_ < 0 || !Flush()) return false;
  const KernelCopy copied = CopyInKernel(fd, fd_);
  ok_ = copied == KernelCopy::kDone || (copied == KernelCopy::kUnsupported && CopyThrough(fd, fd_));
  return ok_;
}

bool ReplacingWriter::Commit(const std::function<bool()>& stillWanted) {
  if (fd_ < 0) return false;
  Flush();
  const bool durable = role_ != FileRole::kWorking;
  ok_ = ok_ && (!durable || fc::Sync(fd_) == 0);
  ok_ = (::close(fd_) == 0) && ok_;
  fd_ = -1;
  // The version's link comes after the guard looked at the file and before the last look,
  // which knows it.
  if (ok_ && version_ && targetExists_) version_->Keep(directory_, target_);
  ok_ = ok_ && (!stillWanted || stillWanted());
  const bool renamed =
      ok_ && fc::RenameAt(directory_, temp_.c_str(), directory_, target_.c_str()) == 0;
  UnregisterWorkingFileAt(directory_, temp_);
  if (version_) version_->Settle(renamed);
  version_ = nullptr;
  if (renamed) {
    temp_.clear();
    // Without it a power cut can bring the old file back after all.
    if (durable) guard::SyncDirectory(directory_);
  } else {
    fc::UnlinkAt(directory_, temp_.c_str());
    temp_.clear();
  }
  ::close(directory_);
  directory_ = -1;
  return renamed;
}

void ReplacingWriter::Abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) {
    fc::UnlinkAt(directory_, temp_.c_str());
    UnregisterWorkingFileAt(directory_, temp_);
  }
  temp_.clear();
  if (directory_ >= 0) ::close(directory_);
  directory_ = -1;
  buffer_.clear();
  newFileNotice_.clear();
  ok_ = false;
}

bool CopyToWorkingFile(std::string_view from, std::string_view to, std::string* err) {
  const int in = guard::OpenRegular(ToHostPath(from), O_RDONLY, from, FileRole::kMailbox, err);
  if (in < 0) return false;
  ReplacingWriter writer;
  const bool copied =
      writer.Open(to, FileRole::kWorking, {}, err) && writer.CopyFrom(in) && writer.Commit();
  ::close(in);
  return copied;
}

namespace {

// The working copy as the tool left it: one name of a regular file, no link put in its
// place (its owner would be changed to the target's).
int OpenOwnWorkingCopy(const trusted_path::Found& copy, std::string_view dosName,
                       std::string* err) {
  const int fd = guard::OpenRegularAt(copy.directory.get(), copy.name, O_RDONLY, dosName,
                                      FileRole::kWorking, err);
  struct stat st;
  if (fd >= 0 && (::fstat(fd, &st) != 0 || st.st_nlink != 1)) {
    ::close(fd);
    guard::RefuseWorkingFile(err, dosName, guard::kHardLinks);
    return -1;
  }
  return fd;
}

// The working copy renamed over the target beside it, after it has taken over what the
// target had.
bool RenameOver(int fd, const trusted_path::Found& copy, const guard::Place& place,
                std::string_view target, const std::function<bool()>& stillWanted, std::string* err,
                PendingVersion* version) {
  bool ok = place.exists ? guard::TakeOver(fd, place, target, err)
                         : fc::ChangeMode(fd, guard::CreationMode()) == 0;
  ok = ok && fc::Sync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  const int to = place.directory.get();
  if (ok && version && place.exists) version->Keep(to, place.name);
  ok = ok && (!stillWanted || stillWanted());
  const bool renamed =
      ok && fc::RenameAt(copy.directory.get(), copy.name.c_str(), to, place.name.c_str()) == 0;
  if (version) version->Settle(renamed);
  if (!renamed) return false;
  guard::SyncDirectory(to);
  return true;
}

}  // namespace

bool ReplaceFromWorkingCopy(std::string_view workingCopy, std::string_view target,
                            const std::function<bool()>& stillWanted, std::string* err,
                            PendingVersion* version) {
  guard::Place place;
  if (!guard::FindPlace(ToHostPath(target), target, FileRole::kMailbox, place, err)) return false;
  trusted_path::Found copy;
  if (!guard::FindTrusted(ToHostPath(workingCopy), trusted_path::LastLink::kStop, copy, workingCopy,
                          FileRole::kWorking, err))
    return false;
  const int fd = OpenOwnWorkingCopy(copy, workingCopy, err);
  if (fd < 0) return false;
  if (guard::SameDirectory(copy.directory.get(), place.directory.get())) {
    return RenameOver(fd, copy, place, target, stillWanted, err, version);
  }
  // The target lies elsewhere (a link to another disk, a sorted file in another
  // directory): a rename cannot reach it, a copy beside it can.
  ReplacingWriter writer;
  writer.KeepVersion(version);
  const bool copied = writer.Open(target, FileRole::kMailbox, {}, err) && writer.CopyFrom(fd) &&
                      writer.Commit(stillWanted);
  if (version && !copied) version->Settle(false);
  ::close(fd);
  return copied && fc::UnlinkAt(copy.directory.get(), copy.name.c_str()) == 0;
}

bool RecordFile::Open(std::string_view dosName, int recordLength, bool writable, std::string* err) {
  Close();
  // Written to are only the tool's own working files: never through a link in their place.
  fd_ = guard::OpenRegular(ToHostPath(dosName), writable ? O_RDWR : O_RDONLY, dosName,
                           writable ? FileRole::kWorking : FileRole::kMailbox, err);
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

}  // namespace dk
