// The checks the platform layer makes before it reads, appends to or replaces a file, and
// what a replacing file takes over from the file it replaces: owner, group, permission
// bits and extended attributes (ACLs among them). Paths here are host paths; the DOS name
// beside one is for the sysop's notice only.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos_file.h"
#include "platform/file_notice.h"
#include "platform/file_type.h"

namespace dk::file_guard {

using file_notice::kHardLinks;
using file_notice::kLinkToNothing;
using file_notice::kNoFile;
using file_notice::kSymbolicLink;
using file_notice::Refuse;
using file_notice::RefuseWorkingFile;
using file_notice::TakeNotice;

std::string DirectoryOf(const std::string& hostPath);

// The type a stat or lstat gave.
FileType TypeOfMode(mode_t mode);

// Opens an existing regular file with `flags` without ever waiting on a FIFO or a device;
// -1 (with the notice) for a name that is no regular file. `noFollow` refuses a symbolic
// link in the name's place.
int OpenRegular(const std::string& host, int flags, std::string_view dosName,
                bool noFollow = false);

// The first `limit` bytes of the regular file open as `fd` (all of it when shorter) and its
// length; closes `fd`. False for no regular file or a read error.
bool ReadStartOf(int fd, std::size_t limit, std::string& bytes, std::uint64_t& length);

// Where a replace of a file lands.
struct Place {
  std::string path;  // the file itself, or the target of the symbolic link it is
  bool exists = false;
  struct stat old {};  // the existing file's
};

// Finds the place for a replace of `host`. False (with the notice) when the name must not
// be replaced: no regular file there, a link to nothing, a file of several hard links, or
// for a working file any symbolic link.
bool FindPlace(const std::string& host, std::string_view dosName, FileRole role, Place& place);

// A new empty file of mode 0600 beside `path` under a name no one can guess ahead;
// -1 when it cannot be made.
int CreateBeside(const std::string& path, std::string& temp);

// Gives the new file `fd` the owner, group, permission bits and extended attributes of the
// file it is to replace. False when the owner or group cannot be given (with the notice
// naming it) or the bits cannot be set.
bool TakeOver(int fd, const Place& place, std::string_view dosName);

// A new file takes the group and permission bits of `modelHost` where that is a regular
// file, so the mailbox can write it as it writes its kind; otherwise the usual creation mask.
void TakeFromModel(int fd, const std::string& modelHost);

// The permission bits a file created now gets without a model.
mode_t CreationMode();

// Puts the directory of `path` on disk, so that a rename into it survives a power cut.
void SyncDirectoryOf(const std::string& path);

bool SameDirectory(const std::string& a, const std::string& b);

}  // namespace dk::file_guard
