/*
 * Sets up a pseudo-terminal pair whose slave node another program opens as its serial port, and
 * tracks that program's connections. Create must come first. It opens the master non-blocking,
 * keeps its own handle on the slave in raw 9600 mode, and starts an inotify watch on the slave's
 * node; the other methods use those descriptors. ConnectionEnded counts open and close events in
 * openers_, HasDeviceSettings reads the line's current termios through the kept slave, and HangUp
 * closes all three descriptors and sets them to -1.
 */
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
  // The slave cannot be opened until grantpt and unlockpt succeed; errno describes whichever of
  // the three calls failed first.
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
    error = std::string("cannot create a pseudo-terminal: ") + std::strerror(errno);
    return false;
  }
  // ptsname returns a static buffer that a later call may overwrite, so the name is copied at
  // once.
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
  // tcgetattr fills raw so that cfmakeraw starts from the line's current state.
  if (ownSlave_ < 0 || ::tcgetattr(ownSlave_, &raw) != 0) {
    error = "cannot open " + slavePath_ + ": " + std::strerror(errno);
    return false;
  }
  // Raw, or bytes would wait for a newline, CR would turn into LF and
  // requests would be echoed back.
  ::cfmakeraw(&raw);
  // CLOCAL ignores the modem lines and CREAD enables receiving; VMIN 1 with VTIME 0 lets a read
  // return as soon as one byte is there.
  raw.c_cflag |= CLOCAL | CREAD;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  ::cfsetispeed(&raw, B9600);
  ::cfsetospeed(&raw, B9600);
  ::tcsetattr(ownSlave_, TCSANOW, &raw);

  // Opens and closes by other programs mark the connections (the device
  // locks itself again when the program lets go of the line).
  watch_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  // Without inotify, watch_ stays -1 and Create still succeeds; reads on -1 then fail, so no
  // connection is ever reported as ended.
  if (watch_ >= 0 && ::inotify_add_watch(watch_, name, IN_OPEN | IN_CLOSE) < 0) {
    ::close(watch_);
    watch_ = -1;
  }
  return true;
}

bool PseudoTerminal::ConnectionEnded() {
  bool ended = false;
  // The alignment lets each inotify_event header be read in place through the cast.
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(watch_, buffer, sizeof buffer);
    // The watch is non-blocking, so read fails with EAGAIN once drained, which ends the loop.
    if (n <= 0) break;
    for (char* p = buffer; p < buffer + n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(p);
      if (event->mask & IN_OPEN) ++openers_;
      // Our own slave was opened before the watch existed, so it is never counted. For example:
      // the program opens (1), a helper opens (2), the helper closes (1), the program closes (0),
      // and this returns true. A close seen at 0 is ignored.
      if ((event->mask & IN_CLOSE) && openers_ > 0 && --openers_ == 0) ended = true;
      // Each record is the fixed header followed by len bytes of name.
      p += sizeof(inotify_event) + event->len;
    }
  }
  return ended;
}

bool PseudoTerminal::HasDeviceSettings(std::string& how) const {
  termios line{};
  if (ownSlave_ < 0 || ::tcgetattr(ownSlave_, &line) != 0) {
    how = "unreadable";
    return false;
  }
  const auto baud = [](speed_t speed) -> std::string {
    switch (speed) {
      case B1200: return "1200";
      case B2400: return "2400";
      case B4800: return "4800";
      case B9600: return "9600";
      case B19200: return "19200";
      case B38400: return "38400";
      case B57600: return "57600";
      case B115200: return "115200";
      // Speeds missing from the list show their raw speed_t value.
      default: return "speed code " + std::to_string(speed);
    }
  };
  const tcflag_t size = line.c_cflag & CSIZE;
  // Any CSIZE value other than CS5 to CS7 counts as 8 bits.
  const int dataBits = size == CS5 ? 5 : size == CS6 ? 6 : size == CS7 ? 7 : 8;
  const char parity = (line.c_cflag & PARENB) == 0 ? 'N' : (line.c_cflag & PARODD) ? 'O' : 'E';
  const int stopBits = (line.c_cflag & CSTOPB) ? 2 : 1;
  std::string flow;
  if (line.c_cflag & CRTSCTS) flow += " RTS/CTS";
  if (line.c_iflag & (IXON | IXOFF)) flow += " XON/XOFF";
  // For example: "9600 baud (in 9600) 8N1 without flow control".
  how = baud(cfgetospeed(&line)) + " baud (in " + baud(cfgetispeed(&line)) + ") " +
        std::to_string(dataBits) + parity + std::to_string(stopBits) +
        (flow.empty() ? " without flow control" : flow);
  // `how` is filled even on success; only the speeds, 8 bits, and the absence of parity, two stop
  // bits and both kinds of flow control decide the result.
  return cfgetospeed(&line) == B9600 && cfgetispeed(&line) == B9600 && size == CS8 &&
         (line.c_cflag & (PARENB | CSTOPB | CRTSCTS)) == 0 && (line.c_iflag & (IXON | IXOFF)) == 0;
}

void PseudoTerminal::HangUp() {
  if (watch_ >= 0) ::close(watch_);
  if (ownSlave_ >= 0) ::close(ownSlave_);
  if (master_ >= 0) ::close(master_);
  // Resetting to -1 makes a second HangUp, such as the destructor's, close nothing twice.
  watch_ = ownSlave_ = master_ = -1;
}

}  // namespace kt470sim
