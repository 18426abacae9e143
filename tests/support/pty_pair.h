// A pseudo-terminal for tests that play the device themselves (or a device
// that never answers): the test holds the master, the port under test opens
// the slave by its path.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace q470::test {

class PtyPair {
 public:
  PtyPair() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0) {
      slavePath_ = ::ptsname(master_);
    }
  }
  ~PtyPair() { HangUp(); }
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  const std::string& SlavePath() const { return slavePath_; }

  void Send(const std::string& bytes) const {
    [[maybe_unused]] const ssize_t n = ::write(master_, bytes.data(), bytes.size());
  }

  // Sends as much of `bytes` as the port takes while it is held open, as a
  // device that streams does: a line holds only a few kilobytes, and the
  // rest is dropped once the port is closed.
  void SendWhileHeld(const std::string& bytes) const {
    const int flags = ::fcntl(master_, F_GETFL);
    ::fcntl(master_, F_SETFL, flags | O_NONBLOCK);
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      pollfd pfd{master_, POLLOUT, 0};
      if (::poll(&pfd, 1, -1) < 0 || (pfd.revents & (POLLHUP | POLLERR)) != 0) break;
      const ssize_t n = ::write(master_, bytes.data() + sent, bytes.size() - sent);
      if (n > 0) sent += static_cast<std::size_t>(n);
    }
    ::fcntl(master_, F_SETFL, flags);
  }

  // Reads what the port sent until `count` bytes have come or a second passed.
  std::string Receive(std::size_t count) const {
    std::string bytes;
    while (bytes.size() < count) {
      pollfd pfd{master_, POLLIN, 0};
      if (::poll(&pfd, 1, 1000) <= 0) break;
      char buffer[512];
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
  }

  // Everything the port has sent so far, without waiting.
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

  // Whether someone holds the slave end open: the master reports a hang-up
  // while nobody does.
  bool PortHeldOpen() const {
    pollfd pfd{master_, POLLIN, 0};
    return ::poll(&pfd, 1, 0) >= 0 && (pfd.revents & POLLHUP) == 0;
  }

  // Closing the master end hangs the slave up, as pulling the cable does.
  void HangUp() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }

 private:
  int master_ = -1;
  std::string slavePath_;
};

// A descriptor whose reads fail with EIO, as an unplugged adapter's do
// while its terminal is being hung up: the master end of a pseudo-terminal
// whose slave end has been opened and closed again. -1 when none could be
// made. (A port cannot open it by name: every master is "/dev/ptmx", whose
// lock the port would share with every other master.)
inline int DescriptorWhoseReadsFailWithEio() {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  const char* slavePath = master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0
                              ? ::ptsname(master)
                              : nullptr;
  const int slave = slavePath != nullptr ? ::open(slavePath, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
  if (slave < 0) {
    if (master >= 0) ::close(master);
    return -1;
  }
  ::close(slave);
  return master;
}

}  // namespace q470::test
