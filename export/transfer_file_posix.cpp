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

// The process's umask, read where /proc shows it, as setting it to read it
// would change it for a moment for every thread.
mode_t CreationMask() {
  if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    unsigned mask = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, status) != nullptr) {
      found = std::sscanf(line, "Umask: %o", &mask) == 1;
    }
    std::fclose(status);
    if (found) return static_cast<mode_t>(mask);
  }
  const mode_t mask = ::umask(077);
  ::umask(mask);
  return mask;
}

}  // namespace

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Links are followed where the kernel's protected_symlinks rule allows,
// each relative one against its own folder; the end need not exist yet (a
// dangling link creates it). What is there already must be a regular file:
// a rename would put a file in place of a device, a FIFO or a socket. A
// file that a stranger put into a sticky folder everyone may write is not
// replaced either (protected_regular): the new file would be theirs.
bool ResolveTarget(std::string& path, TargetFound& found) {
  std::string target = path;
  if (!FollowProtectedLinks(target)) return false;
  struct stat info {};
  if (::lstat(target.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode) || !MayWriteExisting(FolderOf(target), info.st_uid, info.st_mode))
      return false;
    found.Exists = true;
    found.Mode = info.st_mode & 07777;
    found.Owner = info.st_uid;
    found.Group = info.st_gid;
  }
  path = target;
  return true;
}

// 0600 whatever the save is for: the file gets its real permissions only
// once it is complete (GiveTargetsAccess).
Created CreateNew(const std::string& path, FileAccess, FileId& file) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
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

// A file of root's would lock the user out of their own, so root gives it
// the replaced file's owner and group. The owner first: a change of owner
// drops the set-id bits.
bool GiveTargetsAccess(FileId file, const std::string&, const std::string&, FileAccess access,
                       const TargetFound& found) {
  const int fd = AsFd(file);
  if (found.Exists && ::geteuid() == 0 && ::fchown(fd, found.Owner, found.Group) != 0) return false;
  if (access == FileAccess::OwnerOnly) return true;
  return ::fchmod(fd, found.Exists ? found.Mode : 0644 & ~CreationMask()) == 0;
}

bool FlushToDisk(FileId file) { return ::fsync(AsFd(file)) == 0; }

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
