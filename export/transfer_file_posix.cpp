// Saving a file on POSIX systems: what differs from Windows. A symbolic link
// is followed first (where the kernel would follow it), so the rename
// replaces the file it names, not it; the folder is synced after the rename.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "base/protected_links.h"
#include "export/transfer_file_system.h"

namespace q470::transfer_file {

namespace {

int AsFd(FileId file) { return static_cast<int>(file); }

}  // namespace

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Links are followed where the kernel's protected_symlinks rule allows,
// each relative one against its own folder; the end need not exist yet (a
// dangling link creates it). What is there already must be a regular file:
// a rename would put a file in place of a device, a FIFO or a socket.
bool ResolveTarget(std::string& path) {
  std::string target = path;
  if (!FollowProtectedLinks(target)) return false;
  struct stat info {};
  if (::lstat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return false;
  path = target;
  return true;
}

// The mode that a newly created file of the program gets: 0644 less the
// umask, or 0600 for the user alone (set at creation: never readable by
// others, not even for a moment).
Created CreateNew(const std::string& path, FileAccess access, FileId& file) {
  const mode_t mode = access == FileAccess::OwnerOnly ? 0600 : 0644;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd >= 0) {
    file = fd;
    return Created::Ok;
  }
  return errno == EEXIST ? Created::NameTaken : Created::Failed;
}

bool WriteAll(FileId file, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(AsFd(file), data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// A replaced shared file keeps its permissions; a private one stays private.
bool FlushToDisk(FileId file, FileAccess access, const std::string& target) {
  struct stat old {};
  if (access == FileAccess::Shared && ::stat(target.c_str(), &old) == 0 &&
      ::fchmod(AsFd(file), old.st_mode & 07777) != 0) {
    return false;
  }
  return ::fsync(AsFd(file)) == 0;
}

bool CloseFile(FileId file) { return ::close(AsFd(file)) == 0; }

bool ReplaceTarget(const std::string& temp, const std::string& target) {
  return ::rename(temp.c_str(), target.c_str()) == 0;
}

// A second name, then the temporary one dropped: link() never replaces.
// A file system without hard links (some network and FAT mounts) gets the
// name only when nothing has it yet, checked just before.
Created NameNew(const std::string& temp, const std::string& target) {
  if (::link(temp.c_str(), target.c_str()) == 0) {
    ::unlink(temp.c_str());
    return Created::Ok;
  }
  if (errno == EEXIST) return Created::NameTaken;
  if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP) return Created::Failed;
  struct stat info {};
  if (::lstat(target.c_str(), &info) == 0) return Created::NameTaken;
  return ::rename(temp.c_str(), target.c_str()) == 0 ? Created::Ok : Created::Failed;
}

void RemoveFile(const std::string& path) { ::unlink(path.c_str()); }

// A folder that refuses this is no failure.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace q470::transfer_file
