// Saving a line list on POSIX systems: a unique temporary file beside the
// target, written, flushed to disk and renamed over it. Until the rename the
// old file stays as it was; a failure removes the temporary file. A symbolic
// link is followed first, so the rename replaces the file it names, not it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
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

// Linux gives up after as many links in a row.
constexpr int kMaxLinksFollowed = 40;

// The file a save replaces: links followed one by one to the end of the
// chain, each relative one against its own folder. The end need not exist
// yet (a dangling link creates it). False only for a loop or a link that
// cannot be read; any other problem with the path shows when it is written.
bool FollowLinks(std::string& path) {
  for (int followed = 0;; ++followed) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
    if (followed == kMaxLinksFollowed) return false;
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) return false;
    target.resize(static_cast<std::size_t>(length));
    path = target.front() == '/' ? target : FolderOf(path) + target;
  }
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
  std::string target = path;
  if (target.empty() || !FollowLinks(target)) return false;
  const std::string folder = FolderOf(target);
  std::string tempPath;
  const int fd = CreateUniqueFile(folder, tempPath);
  if (fd < 0) return false;

  bool ok = WriteCrLfLines(lines, [fd](const char* data, std::size_t size) {
              return WriteAll(fd, data, size);
            }) &&
            TakeOverMode(fd, target) && ::fsync(fd) == 0;
  if (::close(fd) != 0) ok = false;
  if (ok) ok = ::rename(tempPath.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(tempPath.c_str());
    return false;
  }
  SyncFolder(folder);
  return true;
}

}  // namespace q470
