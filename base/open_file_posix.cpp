#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/open_file.h"
#include "base/protected_links.h"

namespace q470 {

namespace {

std::string FolderPart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

// Links are followed only where the kernel's rule allows, and the file is
// opened without following one: a link put there since the walk is
// refused, not followed. O_NONBLOCK: a FIFO without a reader is refused at
// once instead of hanging the job; a FIFO, pipe or terminal the user names
// (--trace /dev/stderr) is written as it is, waiting as usual, its mode left
// alone. Not O_TRUNC: a file that others may read keeps its bytes until it
// is ours alone. A FIFO or file that a stranger put into a sticky folder
// everyone may write is checked before it is opened and again on what was
// opened, as the open may have met one put there meanwhile.
std::FILE* OpenPrivateFileForWriting(const std::string& name) {
  std::string target = name;
  bool kernelLink = false;
  if (!FollowProtectedLinksToOpen(target, kernelLink)) return nullptr;
  const std::string folder = FolderPart(target);
  struct stat there {};
  if (!kernelLink && ::lstat(target.c_str(), &there) == 0 &&
      !MayWriteExisting(folder, there.st_uid, there.st_mode)) {
    return nullptr;
  }
  const int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  const int fd = ::open(target.c_str(), kernelLink ? flags : flags | O_CREAT | O_NOFOLLOW, 0600);
  if (fd < 0) return nullptr;
  struct stat info {};
  bool ready = ::fstat(fd, &info) == 0 &&
               (kernelLink || MayWriteExisting(folder, info.st_uid, info.st_mode)) &&
               ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0;
  if (ready && S_ISREG(info.st_mode)) ready = ::fchmod(fd, 0600) == 0 && ::ftruncate(fd, 0) == 0;
  std::FILE* file = ready ? ::fdopen(fd, "wb") : nullptr;
  if (file == nullptr) ::close(fd);
  return file;
}

// O_NONBLOCK so that opening a FIFO does not wait for a writer; a regular
// file reads the same with it, so it stays set.
ReadOpened OpenRegularFileForReading(const std::string& name, std::FILE*& file) {
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return ReadOpened::Missing;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return ReadOpened::NotRegular;
  }
  file = ::fdopen(fd, "rb");
  if (file != nullptr) return ReadOpened::Ok;
  ::close(fd);
  return ReadOpened::Missing;
}

}  // namespace q470
