// A device that never answers: a pseudo-terminal whose master end the test
// holds and never writes. The port under test opens the slave by its path.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace q470::test {

class SilentDevice {
 public:
  SilentDevice() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0) slavePath_ = ::ptsname(master_);
  }
  ~SilentDevice() { HangUp(); }
  SilentDevice(const SilentDevice&) = delete;
  SilentDevice& operator=(const SilentDevice&) = delete;

  const std::string& SlavePath() const { return slavePath_; }

  // Whether someone holds the slave end open: the master reports a hang-up
  // while nobody does.
  bool PortHeldOpen() const {
    pollfd pfd{master_, POLLIN, 0};
    return ::poll(&pfd, 1, 0) >= 0 && (pfd.revents & POLLHUP) == 0;
  }

  // Everything the port has sent so far.
  std::string Received() const {
    std::string bytes;
    for (;;) {
      pollfd pfd{master_, POLLIN, 0};
      if (::poll(&pfd, 1, 0) <= 0 || (pfd.revents & POLLIN) == 0) break;
      char buffer[256];
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
  }

  void Send(const std::string& bytes) const {
    [[maybe_unused]] const ssize_t n = ::write(master_, bytes.data(), bytes.size());
  }

  // Closing the master hangs the slave up, as pulling the cable does.
  void HangUp() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }

 private:
  int master_ = -1;
  std::string slavePath_;
};

}  // namespace q470::test
