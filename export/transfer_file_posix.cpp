// Saving a line list on POSIX systems: a unique temporary file beside the
// target, written, flushed to disk and renamed over it. Until the rename the
// old file stays as it was; a failure removes the temporary file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "export/crlf_lines.h"
#include "export/transfer_file.h"

namespace q470 {

namespace {

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Opens a new file that nobody else has, like mkstemp, but with the mode
// that a newly created file of the program gets (0644 less the umask).
int CreateUniqueFile(const std::string& folder, std::string& tempPath) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device entropy;
  std::minstd_rand pick(entropy());
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = ".q470-";
    for (int i = 0; i < 8; ++i) name += kLetters[pick() % (sizeof kLetters - 1)];
    tempPath = folder + name + ".tmp";
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// The replaced file keeps its permissions.
bool TakeOverMode(int fd, const std::string& path) {
  struct stat old {};
  if (::stat(path.c_str(), &old) != 0) return true;
  return ::fchmod(fd, old.st_mode & 07777) == 0;
}

// Makes the rename itself durable; a folder that refuses this is no failure.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool SaveLines(const std::string& path, const std::vector<std::string>& lines) {
  if (path.empty()) return false;
  const std::string folder = FolderOf(path);
  std::string tempPath;
  const int fd = CreateUniqueFile(folder, tempPath);
  if (fd < 0) return false;

  bool ok = WriteCrLfLines(lines, [fd](const char* data, std::size_t size) { return WriteAll(fd, data, size); }) && TakeOverMode(fd, path) && ::fsync(fd) == 0;
  if (::close(fd) != 0) ok = false;
  if (ok) ok = ::rename(tempPath.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(tempPath.c_str());
    return false;
  }
  SyncFolder(folder);
  return true;
}

}  // namespace q470
