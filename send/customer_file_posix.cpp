// Opening and reading the customer file on POSIX systems.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "base/protected_links.h"
#include "send/customer_file_system.h"

namespace q470::customer_file {

namespace {

int AsFd(FileId file) { return static_cast<int>(file); }

bool NameCannotExist(int error) {
  return error == ENOENT || error == ENOTDIR || error == ENAMETOOLONG;
}

}  // namespace

CustomerFileRead OpenForReading(const std::string& path, FileId& file) {
  // Links only where the kernel's protected_symlinks rule follows them: a
  // stranger's link in /tmp must not make us send a file they cannot read.
  std::string resolved = path;
  if (!FollowProtectedLinks(resolved)) return CustomerFileRead::ReadError;
  // O_NONBLOCK so that a FIFO cannot hang the job in open(); MayRead
  // refuses it like every other file that is not a regular one. O_NOFOLLOW:
  // a link put there since is not followed unchecked.
  const int fd =
      ::open(resolved.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) {
    return NameCannotExist(errno) ? CustomerFileRead::NotFound : CustomerFileRead::ReadError;
  }
  file = fd;
  return CustomerFileRead::Ok;
}

bool MayRead(FileId file) {
  struct stat info {};
  if (::fstat(AsFd(file), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  // A program that holds the file locked for writing makes it unreadable,
  // and our shared lock keeps cooperating writers out until we are done.
  return ::flock(AsFd(file), LOCK_SH | LOCK_NB) == 0;
}

std::ptrdiff_t ReadSome(FileId file, char* buffer, std::size_t size) {
  ssize_t n;
  do {
    n = ::read(AsFd(file), buffer, size);
  } while (n < 0 && errno == EINTR);
  return n < 0 ? -1 : n;
}

void CloseFile(FileId file) { ::close(AsFd(file)); }  // also drops our lock

}  // namespace q470::customer_file
