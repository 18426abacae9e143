// Another program that holds a port: a child process that opens the device
// exclusively, as a terminal program or a second Quillon 470 would (flock
// and TIOCEXCL), under the program name `program`, until the test ends.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace q470::test {

class PortHolderProcess {
 public:
  PortHolderProcess(const std::string& device, const char* program) {
    int ready[2], release[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) return;
    if (::pipe2(release, O_CLOEXEC) != 0) {
      ::close(ready[0]);
      ::close(ready[1]);
      return;
    }
    const char* path = device.c_str();
    pid_ = ::fork();
    if (pid_ == 0) {
      // Only calls that are safe after fork in a threaded program.
      ::close(ready[0]);
      ::close(release[1]);  // or the read below would never see the end
      ::prctl(PR_SET_NAME, program);
      const int fd = ::open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
      const char held =
          fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::ioctl(fd, TIOCEXCL) == 0 ? 1 : 0;
      [[maybe_unused]] ssize_t n = ::write(ready[1], &held, 1);
      char end;
      n = ::read(release[0], &end, 1);  // returns when the test closes its end
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    char held = 0;
    ssize_t n;
    do {
      n = ::read(ready[0], &held, 1);
    } while (n < 0 && errno == EINTR);
    holds_ = pid_ > 0 && n == 1 && held == 1;
    ::close(ready[0]);
  }
  ~PortHolderProcess() {
    if (release_ >= 0) ::close(release_);
    if (pid_ > 0) {
      int status = 0;
      while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
      }
    }
  }
  PortHolderProcess(const PortHolderProcess&) = delete;
  PortHolderProcess& operator=(const PortHolderProcess&) = delete;

  // Whether the child has the port open and locked.
  bool Holds() const { return holds_; }
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool holds_ = false;
};

}  // namespace q470::test
