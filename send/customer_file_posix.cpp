// Opening and reading the customer file on POSIX systems.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "send/customer_file.h"
#include "send/customer_text.h"

namespace q470 {

namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);  // also drops our lock
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

bool NameCannotExist(int error) {
  return error == ENOENT || error == ENOTDIR || error == ENAMETOOLONG;
}

}  // namespace

CustomerFileRead ReadCustomerFile(const std::string& path, std::vector<std::string>& lines) {
  if (path.empty()) return CustomerFileRead::NotFound;

  // O_NONBLOCK so that a FIFO cannot hang the job in open(); it is refused
  // below like every other file that is not a regular one.
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (file.get() < 0) {
    return NameCannotExist(errno) ? CustomerFileRead::NotFound : CustomerFileRead::ReadError;
  }
  struct stat info {};
  if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return CustomerFileRead::ReadError;
  // Nobody may write the file while we read it: a program that holds it
  // locked for writing makes it unreadable, and our shared lock keeps
  // cooperating writers out until we are done.
  if (::flock(file.get(), LOCK_SH | LOCK_NB) != 0) return CustomerFileRead::ReadError;

  CustomerTextSplitter splitter;
  std::vector<char> buffer(64 * 1024);
  while (!splitter.TextEnded()) {
    const ssize_t n = ::read(file.get(), buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return CustomerFileRead::ReadError;
    }
    if (n == 0) break;
    if (!splitter.Feed({buffer.data(), static_cast<std::size_t>(n)})) return CustomerFileRead::ReadError;
  }
  std::vector<std::string> result;
  if (!splitter.Finish(result)) return CustomerFileRead::ReadError;
  lines = std::move(result);
  return CustomerFileRead::Ok;
}

}  // namespace q470
