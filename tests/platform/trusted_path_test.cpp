// The walk that finds a name through trusted links only, on real directories and links.
#include "platform/posix/trusted_path.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace dk {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using trusted_path::Find;
using trusted_path::Found;
using trusted_path::LastLink;

// The inode a Found names, to compare with the file it should be.
ino_t InodeOf(const Found& found) {
  struct stat st {};
  ::fstatat(found.directory.get(), found.name.c_str(), &st, AT_SYMLINK_NOFOLLOW);
  return st.st_ino;
}

ino_t InodeOf(const std::string& host) {
  struct stat st {};
  ::lstat(host.c_str(), &st);
  return st.st_ino;
}

// The tool's own links lead where the kernel would lead: relative ones from their own
// directory ("..") and absolute ones, in chains, at a directory and at the last name.
TEST(TrustedPath, FollowsTheToolsOwnLinksAsTheKernelDoes) {
  TempDir dir;
  dir.Write("real/box/LIST.QDV", "list");
  dir.MakeDir("links");
  fs::create_symlink("../real/box", dir.Host("links/box"));  // relative, from links/
  fs::create_symlink(dir.Host("links/box"), dir.Host("chain"));
  fs::create_symlink("LIST.QDV", dir.Host("real/box/list"));
  for (const char* path : {"links/box/LIST.QDV", "chain/LIST.QDV", "chain/list"}) {
    Found found;
    ASSERT_TRUE(Find(AT_FDCWD, path, LastLink::kFollow, found)) << path;
    EXPECT_TRUE(found.exists) << path;
    EXPECT_EQ(found.name, "LIST.QDV") << path;
    EXPECT_EQ(InodeOf(found), InodeOf(dir.Host("real/box/LIST.QDV"))) << path;
  }
  Found viaLink;
  ASSERT_TRUE(Find(AT_FDCWD, "chain/list", LastLink::kFollow, viaLink));
  EXPECT_TRUE(viaLink.viaLink);
  // Not followed at the last name when the caller says so: the link itself is found.
  Found stopped;
  ASSERT_TRUE(Find(AT_FDCWD, "chain/list", LastLink::kStop, stopped));
  EXPECT_TRUE(S_ISLNK(stopped.st.st_mode));
  EXPECT_FALSE(stopped.viaLink);
}

TEST(TrustedPath, MissingLastNameIsFoundAsNewAndAMissingDirectoryIsNot) {
  TempDir dir;
  dir.MakeDir("box");
  Found found;
  ASSERT_TRUE(Find(AT_FDCWD, dir.Host("box/new.qdv"), LastLink::kFollow, found));
  EXPECT_FALSE(found.exists);
  EXPECT_EQ(found.name, "new.qdv");
  EXPECT_FALSE(Find(AT_FDCWD, "gone/new.qdv", LastLink::kFollow, found));
  EXPECT_EQ(errno, ENOENT);
  dir.Write("file", "x");
  EXPECT_FALSE(Find(AT_FDCWD, "file/new.qdv", LastLink::kFollow, found));
  EXPECT_EQ(errno, ENOTDIR);
}

// A loop of links ends in a refusal, not in a hang.
TEST(TrustedPath, LoopOfLinksIsRefused) {
  TempDir dir;
  fs::create_symlink("b", dir.Host("a"));
  fs::create_symlink("a", dir.Host("b"));
  Found found;
  EXPECT_FALSE(Find(AT_FDCWD, "a/LIST.QDV", LastLink::kFollow, found));
  EXPECT_EQ(errno, ELOOP);
  EXPECT_FALSE(found.foreignLink);
}

// Another user's link stops the walk wherever it stands, and says whose it is.
TEST(TrustedPath, ForeignLinkIsRefusedWithItsOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a link to another user";
  TempDir dir;
  dir.Write("root/LIST.QDV", "secret");
  dir.MakeDir("box");
  fs::create_symlink(dir.Host("root"), dir.Host("box/board"));
  ASSERT_EQ(::lchown(dir.Host("box/board").c_str(), 65534, 65534), 0);
  fs::create_symlink(dir.Host("root/LIST.QDV"), dir.Host("box/LIST.QDV"));
  ASSERT_EQ(::lchown(dir.Host("box/LIST.QDV").c_str(), 65534, 65534), 0);
  for (const char* path : {"box/board/LIST.QDV", "box/board", "box/LIST.QDV"}) {
    Found found;
    EXPECT_FALSE(Find(AT_FDCWD, path, LastLink::kFollow, found)) << path;
    EXPECT_TRUE(found.foreignLink) << path;
    EXPECT_EQ(found.linkOwner, 65534u) << path;
  }
  // The link itself may be found, to be refused or deleted by the caller.
  Found link;
  ASSERT_TRUE(Find(AT_FDCWD, "box/LIST.QDV", LastLink::kStop, link));
  EXPECT_TRUE(S_ISLNK(link.st.st_mode));
}

}  // namespace
}  // namespace dk
