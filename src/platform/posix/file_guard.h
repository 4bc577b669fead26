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
#include "platform/file_type.h"
#include "platform/internal/file_notice.h"
#include "platform/posix/trusted_path.h"

namespace dk::file_guard {

using file_notice::kHardLinks;
using file_notice::kLinkToNothing;
using file_notice::kNoFile;
using file_notice::kSymbolicLink;
using file_notice::Refuse;
using file_notice::RefuseWorkingFile;

// The directory part of a host path ("." for a bare name).
std::string DirectoryOf(const std::string& hostPath);

// The type a stat or lstat gave.
FileType TypeOfMode(mode_t mode);

// Opens an existing regular file with `flags` without ever waiting on a FIFO or a device;
// -1 (with the notice in `err`) for a name that is no regular file. Every directory on the way is
// found through trusted links only (trusted_path.h); a symbolic link in the name's own
// place is followed only for a FileRole::kMailbox file, and only when trusted.
int OpenRegular(const std::string& host, int flags, std::string_view dosName,
                FileRole role = FileRole::kMailbox, std::string* err = nullptr);
// The same for `name` inside the open directory `directory`.
int OpenRegularAt(int directory, const std::string& name, int flags, std::string_view dosName,
                  FileRole role = FileRole::kMailbox, std::string* err = nullptr);

// Finds `host` as OpenRegular does; false when a link the tool does not follow stands in
// the way (with the notice naming it in `err`) or a directory on the way is missing.
bool FindTrusted(const std::string& host, trusted_path::LastLink last, trusted_path::Found& found,
                 std::string_view dosName, FileRole role = FileRole::kMailbox,
                 std::string* err = nullptr);

// The first `limit` bytes of the regular file open as `fd` (all of it when shorter) and its
// length; closes `fd`. False for no regular file or a read error.
bool ReadStartOf(int fd, std::size_t limit, std::string& bytes, std::uint64_t& length);

// Where a replace of a file lands: the directory it was found in, held open, so that every
// step of the replace works there even when a directory on the way is swapped meanwhile.
struct Place {
  trusted_path::Fd directory;
  std::string name;  // the file itself, or the target of the symbolic link it is
  bool exists = false;
  struct stat old {};  // the existing file's
};

// Finds the place for a replace of `host`. False (with the notice in `err`) when the name must not
// be replaced: no regular file there, a link to nothing, a link the tool does not follow,
// a file of several hard links, or for a working file and a file named by contents any
// symbolic link.
bool FindPlace(const std::string& host, std::string_view dosName, FileRole role, Place& place,
               std::string* err = nullptr);

// A new empty file of mode 0600 beside the place's file under a name no one can guess
// ahead, its name in the place's directory in `temp`; -1 when it cannot be made.
int CreateBeside(const Place& place, std::string& temp);

// Gives the new file `fd` the owner, group, permission bits and extended attributes of the
// file it is to replace. False when the owner or group cannot be given (with the notice
// naming it in `err`) or the bits cannot be set.
bool TakeOver(int fd, const Place& place, std::string_view dosName, std::string* err = nullptr);

// A new file takes group and permission bits from its neighbour, so the mailbox can write
// it as it writes its kind: from `modelHost` where that is a regular file, otherwise (a
// model named but missing, or a directory) from the directory `directory` (-1: none) it
// lies in, the directory's bits without execute and without write for others. Without a
// model (no file of the mailbox's), the usual creation mask. A group the tool may
// not give stays its own, and the group's bits are dropped: the result (empty when the
// group was given) names the group for the sysop.
std::string TakeFromModel(int fd, const std::string& modelHost, int directory = -1);

// The permission bits a file created now gets without a model.
mode_t CreationMode();

// Puts the open directory on disk, so that a rename into it survives a power cut.
void SyncDirectory(int directory);

// Whether two open directories are the same.
bool SameDirectory(int a, int b);

}  // namespace dk::file_guard
