#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/open_file.h"

namespace q470 {

// Not O_TRUNC: a file that others may read keeps its bytes until it is ours
// alone. A terminal or a pipe (--trace /dev/stderr) is written as it is,
// its mode left alone.
std::FILE* OpenPrivateFileForWriting(const std::string& name) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600);
  if (fd < 0) return nullptr;
  struct stat info {};
  bool ready = ::fstat(fd, &info) == 0;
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
