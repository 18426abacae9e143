// The order of the system calls in a save, which no file content can show:
// the new file's bytes must be on the disk (fsync) before the rename puts
// it in the old file's place, and the folder synced after the rename.
// Otherwise a power loss right after "Fertig" can leave an empty transfer
// file where the old one was. The calls are watched through the linker's
// --wrap (CMakeLists.txt), for the real calls on a real file system.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "export/transfer_file.h"
#include "support/temp_folder.h"

extern "C" {
ssize_t __real_write(int fd, const void* data, size_t size);
int __real_fsync(int fd);
int __real_close(int fd);
int __real_rename(const char* from, const char* to);
}

namespace {

struct Call {
  std::string what;  // "write", "fsync", "close", "rename"
  ino_t inode = 0;   // of the file or folder called on; rename: the file moved
  bool folder = false;
};

bool watching = false;
std::vector<Call> calls;

void Note(const char* what, int fd) {
  if (!watching) return;
  struct stat info {};
  if (::fstat(fd, &info) != 0) return;
  calls.push_back({what, info.st_ino, S_ISDIR(info.st_mode)});
}

}  // namespace

extern "C" {
ssize_t __wrap_write(int fd, const void* data, size_t size) {
  Note("write", fd);
  return __real_write(fd, data, size);
}
int __wrap_fsync(int fd) {
  Note("fsync", fd);
  return __real_fsync(fd);
}
int __wrap_close(int fd) {
  Note("close", fd);
  return __real_close(fd);
}
int __wrap_rename(const char* from, const char* to) {
  struct stat info {};
  if (watching && ::lstat(from, &info) == 0) calls.push_back({"rename", info.st_ino, false});
  return __real_rename(from, to);
}
}

namespace q470 {
namespace {

// write ... fsync, close, rename of that same file, then fsync of the
// folder: each step after the one before it.
TEST(SaveOrder, TheFileIsOnDiskBeforeTheRenameAndTheFolderAfterIt) {
  const test::TempFolder folder("save-order");
  const std::string target = folder.Path("mess.dat");
  std::FILE* old = std::fopen(target.c_str(), "wb");
  ASSERT_NE(old, nullptr);
  std::fputs("alt\r\n", old);
  std::fclose(old);

  calls.clear();
  watching = true;
  const bool saved = SaveLines(target, {"neu", "zweite Zeile"});
  watching = false;
  ASSERT_TRUE(saved);

  struct stat result {};
  ASSERT_EQ(::stat(target.c_str(), &result), 0);
  struct stat folderInfo {};
  ASSERT_EQ(::stat(folder.Root().c_str(), &folderInfo), 0);
  const auto at = [&](const std::string& what, ino_t inode) -> std::ptrdiff_t {
    for (std::size_t i = 0; i < calls.size(); ++i)
      if (calls[i].what == what && calls[i].inode == inode) return static_cast<std::ptrdiff_t>(i);
    return -1;
  };
  std::ptrdiff_t lastWrite = -1;
  for (std::size_t i = 0; i < calls.size(); ++i)
    if (calls[i].what == "write" && calls[i].inode == result.st_ino)
      lastWrite = static_cast<std::ptrdiff_t>(i);
  const std::ptrdiff_t fileSync = at("fsync", result.st_ino);
  const std::ptrdiff_t fileClose = at("close", result.st_ino);
  const std::ptrdiff_t rename = at("rename", result.st_ino);
  const std::ptrdiff_t folderSync = at("fsync", folderInfo.st_ino);

  std::string seen;
  for (const Call& call : calls) seen += call.what + (call.folder ? "(folder) " : " ");
  ASSERT_GE(lastWrite, 0) << "the new file is written: " << seen;
  EXPECT_GT(fileSync, lastWrite) << "the file is synced after its last write: " << seen;
  EXPECT_GT(fileClose, fileSync) << "and closed after that: " << seen;
  EXPECT_GT(rename, fileClose) << "the rename comes after the sync and the close: " << seen;
  EXPECT_GT(folderSync, rename) << "the folder is synced after the rename: " << seen;
  EXPECT_GE(fileSync, 0) << seen;
}

}  // namespace
}  // namespace q470
