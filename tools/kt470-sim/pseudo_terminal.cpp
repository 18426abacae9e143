#include "pseudo_terminal.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace kt470sim {

bool PseudoTerminal::Create(std::string& error) {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
    error = std::string("cannot create a pseudo-terminal: ") + std::strerror(errno);
    return false;
  }
  const char* name = ::ptsname(master_);
  if (name == nullptr) {
    error = "no name for the pseudo-terminal";
    return false;
  }
  slavePath_ = name;
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);

  // While we hold the slave open, the master never sees a hang-up when the
  // program closes its port between jobs.
  ownSlave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  termios raw{};
  if (ownSlave_ < 0 || ::tcgetattr(ownSlave_, &raw) != 0) {
    error = "cannot open " + slavePath_ + ": " + std::strerror(errno);
    return false;
  }
  // Raw, or bytes would wait for a newline, CR would turn into LF and
  // requests would be echoed back.
  ::cfmakeraw(&raw);
  raw.c_cflag |= CLOCAL | CREAD;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  ::cfsetispeed(&raw, B9600);
  ::cfsetospeed(&raw, B9600);
  ::tcsetattr(ownSlave_, TCSANOW, &raw);

  // Opens and closes by other programs mark the connections (the device
  // locks itself again when the program lets go of the line).
  watch_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (watch_ >= 0 && ::inotify_add_watch(watch_, name, IN_OPEN | IN_CLOSE) < 0) {
    ::close(watch_);
    watch_ = -1;
  }
  return true;
}

bool PseudoTerminal::ConnectionEnded() {
  bool ended = false;
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(watch_, buffer, sizeof buffer);
    if (n <= 0) break;
    for (char* p = buffer; p < buffer + n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(p);
      if (event->mask & IN_OPEN) ++openers_;
      if ((event->mask & IN_CLOSE) && openers_ > 0 && --openers_ == 0) ended = true;
      p += sizeof(inotify_event) + event->len;
    }
  }
  return ended;
}

void PseudoTerminal::HangUp() {
  if (watch_ >= 0) ::close(watch_);
  if (ownSlave_ >= 0) ::close(ownSlave_);
  if (master_ >= 0) ::close(master_);
  watch_ = ownSlave_ = master_ = -1;
}

}  // namespace kt470sim
