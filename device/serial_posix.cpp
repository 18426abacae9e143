// TSerial on POSIX systems: a termios serial device.
//
// Port number n is the device node /dev/ttyUSB<n-1>, the name the kernel
// gives the n-th USB serial adapter (COM1 is /dev/ttyUSB0). The port lookup
// usually hands over the node it found in `DevicePath`, which then wins.
// The line's settings live in termios and nowhere else.
//
// A reply is one line ending in CR, and the link acts only on whole replies:
// the terminal runs in canonical mode with CR as its end-of-line character,
// so a wait wakes once per reply instead of once per byte. Every other
// special character is switched off and no byte is translated, so the bytes
// read are the bytes sent. A line without its CR stays hidden from reads
// until ReadArrived switches the line mode off for one read.

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "device/serial.h"
#include "device/serial_system.h"

namespace q470 {

// Linux keeps nothing of its own beside the descriptor.
struct SerialPlatformState {};

namespace {

constexpr cc_t kLineEnd = 0x0D;  // CR ends every reply

bool SpeedFor(std::int32_t baud, speed_t& speed) {
  static constexpr struct {
    std::int32_t baud;
    speed_t speed;
  } kSpeeds[] = {{50, B50},         {75, B75},         {110, B110},       {134, B134},
                 {150, B150},       {200, B200},       {300, B300},       {600, B600},
                 {1200, B1200},     {1800, B1800},     {2400, B2400},     {4800, B4800},
                 {9600, B9600},     {19200, B19200},   {38400, B38400},   {57600, B57600},
                 {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600}};
  for (const auto& entry : kSpeeds) {
    if (entry.baud == baud) {
      speed = entry.speed;
      return true;
    }
  }
  return false;
}

bool CharSizeFor(std::int16_t dataBits, tcflag_t& size) {
  switch (dataBits & 0xFF) {
    case 5: size = CS5; return true;
    case 6: size = CS6; return true;
    case 7: size = CS7; return true;
    case 8: size = CS8; return true;
    default: return false;
  }
}

// The termios form of the wanted line; false when it cannot be expressed.
bool BuildTermios(const TSerial& s, termios& t) {
  speed_t speed;
  tcflag_t size;
  if (!SpeedFor(s.Baud, speed) || !CharSizeFor(s.DataBits, size)) return false;
  // There is no DTR/DSR flow control on Linux.
  if (s.Handshake == Handshake::DtrDsr) return false;

  // Lines ending in CR, and otherwise raw: no line editing, no echo, no
  // signals, no character translated, replaced or dropped.
  t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY |
                 INPCK | IGNPAR | IUCLC | IMAXBEL | IUTF8);
  t.c_oflag &= ~OPOST;
  t.c_lflag &= ~(ECHO | ECHOE | ECHOK | ECHONL | ECHOCTL | ECHOPRT | ECHOKE | ISIG | IEXTEN |
                 NOFLSH | TOSTOP | XCASE);
  t.c_lflag |= ICANON;
  // No erase, kill, end-of-file, interrupt or flow character: NUL, 0x7F, ^C,
  // ^D and the rest arrive as data. The disabled value, NUL, is data too.
  for (cc_t& c : t.c_cc) c = _POSIX_VDISABLE;
  t.c_cc[VEOL] = kLineEnd;
  t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  t.c_cflag |= size | CLOCAL | CREAD;
  switch (s.Parity) {
    case Parity::None: break;
    case Parity::Odd: t.c_cflag |= PARENB | PARODD; break;
    case Parity::Even: t.c_cflag |= PARENB; break;
    case Parity::Mark: t.c_cflag |= PARENB | PARODD | CMSPAR; break;
    case Parity::Space: t.c_cflag |= PARENB | CMSPAR; break;
    default: return false;
  }
  // A byte received with a parity error: unchanged when NoErrorChar is set,
  // otherwise replaced (by NUL; termios knows no other replacement).
  if (s.Parity != Parity::None && !s.NoErrorChar) t.c_iflag |= INPCK;
  // One and a half stop bits do not exist here either; both mean "more than one".
  if (s.StopBits != StopBits::One) t.c_cflag |= CSTOPB;
  if (s.Handshake == Handshake::XonXoff) t.c_iflag |= IXON | IXOFF;
  t.c_cc[VSTART] = 0x11;  // only with XON/XOFF
  t.c_cc[VSTOP] = 0x13;
  if (s.Handshake == Handshake::RtsCts) t.c_cflag |= CRTSCTS;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  cfsetispeed(&t, speed);
  cfsetospeed(&t, speed);
  return true;
}

// tcsetattr succeeds when any part of the change took effect, so the line is
// read back and compared on the settings that matter.
bool TermiosTookEffect(int fd, const termios& wanted) {
  termios now{};
  if (tcgetattr(fd, &now) != 0) return false;
  constexpr tcflag_t kCflags = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS | CLOCAL | CREAD;
  constexpr tcflag_t kIflags =
      IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | INPCK | IGNPAR;
  constexpr tcflag_t kLflags = ECHO | ECHONL | ICANON | ISIG | IEXTEN;
  for (int c : {VEOL, VEOL2, VEOF, VERASE, VKILL, VINTR, VQUIT, VSUSP, VSTART, VSTOP}) {
    if (now.c_cc[c] != wanted.c_cc[c]) return false;
  }
  return (now.c_cflag & kCflags) == (wanted.c_cflag & kCflags) &&
         (now.c_iflag & kIflags) == (wanted.c_iflag & kIflags) &&
         (now.c_lflag & kLflags) == (wanted.c_lflag & kLflags) &&
         (now.c_oflag & OPOST) == (wanted.c_oflag & OPOST) && now.c_cc[VMIN] == wanted.c_cc[VMIN] &&
         now.c_cc[VTIME] == wanted.c_cc[VTIME] && cfgetospeed(&now) == cfgetospeed(&wanted) &&
         cfgetispeed(&now) == cfgetispeed(&wanted);
}

// Modem line ioctls fail on a pseudo-terminal (it has no modem lines); that
// is no failure of the port.
bool ModemLinesMissing(int error) { return error == ENOTTY || error == EINVAL; }

// A hung-up terminal (device unplugged, or the other end of a
// pseudo-terminal closed).
bool IsHangUp(int error) { return error == EIO || error == ENXIO || error == ENODEV; }

// Why open() or flock() refused the device.
OpenFailure OpenFailureOf(int error) {
  switch (error) {
    case EACCES:
    case EPERM: return OpenFailure::NoPermission;
    case EBUSY:        // another program set TIOCEXCL
    case EWOULDBLOCK:  // another program holds the lock
      return OpenFailure::Busy;
    case ENOENT:
    case ENOTDIR:
    case ENXIO:  // a node left behind by an unplugged adapter
    case ENODEV: return OpenFailure::NotThere;
    default: return OpenFailure::Other;
  }
}

}  // namespace

std::string TSerial::DeviceNameFor(std::int32_t port) {
  return "/dev/ttyUSB" + std::to_string(port - 1);
}

std::string TSerial::SystemErrorText(int code) { return std::strerror(code); }

int TSerial::PollFd() { return Handle != 0 ? static_cast<int>(Handle) : -1; }

TSerial::TSerial() = default;
TSerial::~TSerial() = default;

namespace serial_system {

Opened OpenDevice(TSerial&, const std::string& name) {
  int fd = ::open(name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  int error = fd < 0 ? errno : 0;
  if (fd >= 0 && fd < 3) {
    // Handle 0 means "none"; keep the port clear of the standard descriptors.
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    if (moved < 0) error = errno;
    ::close(fd);
    fd = moved;
  }
  // Exclusive use: the lock keeps out other programs and a second open of our
  // own (root ignores TIOCEXCL, the lock it cannot ignore).
  if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    error = errno;
    ::close(fd);
    fd = -1;
  }
  if (fd < 0) return {0, error, OpenFailureOf(error)};
  ::ioctl(fd, TIOCEXCL);  // not a terminal: ApplySettings will refuse it
  return {fd, 0, OpenFailure::None};
}

bool ApplySettings(TSerial& port) {
  const int fd = port.PollFd();
  termios wanted{};
  return fd >= 0 && ::tcgetattr(fd, &wanted) == 0 && BuildTermios(port, wanted) &&
         ::tcsetattr(fd, TCSANOW, &wanted) == 0 && TermiosTookEffect(fd, wanted);
}

bool SetModemLine(TSerial& port, ModemLine line, bool on) {
  int bit = line == ModemLine::Dtr ? TIOCM_DTR : TIOCM_RTS;
  if (::ioctl(port.PollFd(), on ? TIOCMBIS : TIOCMBIC, &bit) == 0) return true;
  return ModemLinesMissing(errno);
}

void CloseDevice(TSerial& port) {
  const int fd = port.PollFd();
  ::ioctl(fd, TIOCNXCL);  // the terminal may outlive this descriptor
  ::close(fd);
}

}  // namespace serial_system

bool TSerial::Write(const void* buffer, std::size_t count) {
  const int fd = PollFd();
  if (fd < 0) return false;
  const auto* bytes = static_cast<const unsigned char*>(buffer);
  while (count > 0) {
    const ssize_t n = ::write(fd, bytes, count);
    if (n > 0) {
      bytes += n;
      count -= static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      // Output queue full: block until it drains, for at most a second (the
      // line has no flow control, so it drains at line speed).
      pollfd pfd{fd, POLLOUT, 0};
      if (::poll(&pfd, 1, 1000) <= 0 || (pfd.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
        return false;
      }
    } else {
      if (n < 0 && IsHangUp(errno)) lineLost_ = true;
      return false;
    }
  }
  return true;
}

std::size_t TSerial::Read(void* buffer, std::size_t count) {
  if (!Ready || count == 0) return 0;
  ssize_t n;
  do {
    n = ::read(PollFd(), buffer, count);
  } while (n < 0 && errno == EINTR);
  if (n > 0) return static_cast<std::size_t>(n);
  // A terminal with VMIN=1 reads 0 bytes only after a hang-up.
  if (n == 0 || IsHangUp(errno)) lineLost_ = true;
  return 0;
}

std::size_t TSerial::ReadArrived(void* buffer, std::size_t count) {
  if (!Ready || count == 0) return 0;
  const int fd = PollFd();
  termios lines{};
  if (::tcgetattr(fd, &lines) != 0 || (lines.c_lflag & ICANON) == 0) return Read(buffer, count);
  // Out of line mode, everything that has arrived counts; back in it, what
  // this read left (and what arrives meanwhile) is handed out as one line.
  termios bytes = lines;
  bytes.c_lflag &= ~ICANON;
  ::tcsetattr(fd, TCSANOW, &bytes);
  const std::size_t got = Read(buffer, count);
  ::tcsetattr(fd, TCSANOW, &lines);
  return got;
}

std::size_t TSerial::BytesWaiting() {
  if (!Ready) return 0;
  const int fd = PollFd();
  int waiting = 0;
  if (::ioctl(fd, FIONREAD, &waiting) != 0) {
    lineLost_ = true;
    return 0;
  }
  if (waiting > 0) return static_cast<std::size_t>(waiting);
  // Nothing queued: ask whether the line is still there, so that a waiter
  // does not wake up for a hang-up over and over again.
  pollfd pfd{fd, POLLIN, 0};
  if (::poll(&pfd, 1, 0) > 0 && (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
    lineLost_ = true;
  }
  return 0;
}

}  // namespace q470
