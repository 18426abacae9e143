// TSerial on a pseudo-terminal: the termios settings it leaves, its calling
// order, 8-bit transfer in lines that end in CR, exclusive use, refused
// settings, and a hang-up.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "device/serial.h"
#include "support/other_user.h"
#include "support/port_holder_process.h"
#include "support/pty_pair.h"
#include "support/temp_folder.h"

namespace q470 {
namespace {

class SerialOnPty : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(pty_.SlavePath().empty());
    port_.DevicePath = pty_.SlavePath();
  }
  void OpenAndConfigure(TSerial& port) {
    ASSERT_TRUE(port.Open().Opened());
    ASSERT_TRUE(port.Configure());
  }
  // Everything the port has received, waiting up to a second for `count` bytes.
  std::string ReceiveAll(std::size_t count) {
    std::string bytes;
    while (bytes.size() < count) {
      pollfd pfd{port_.PollFd(), POLLIN, 0};
      if (::poll(&pfd, 1, 1000) <= 0) break;
      for (std::size_t n = port_.BytesWaiting(); n > 0; --n) {
        std::uint8_t b;
        if (port_.Read(&b, 1) != 1) break;
        bytes += static_cast<char>(b);
      }
    }
    return bytes;
  }

  test::PtyPair pty_;
  TSerial port_;
};

// The line as termios has it after Configure with the defaults: 9600 baud
// 8N1, no flow control, lines ending in CR and nothing else special: no
// echo, no signals, no erase or end-of-file character, no byte translated.
void ExpectCrLinesNineHundredBaud8N1(int fd) {
  termios line{};
  ASSERT_EQ(::tcgetattr(fd, &line), 0);
  EXPECT_EQ(cfgetospeed(&line), B9600);
  EXPECT_EQ(cfgetispeed(&line), B9600);
  EXPECT_EQ(line.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(line.c_cflag & (PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS), 0u);
  EXPECT_EQ(line.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
  EXPECT_EQ(line.c_iflag &
                (IXON | IXOFF | IXANY | INPCK | ISTRIP | ICRNL | INLCR | IGNCR | BRKINT | PARMRK),
            0u);
  EXPECT_EQ(line.c_oflag & OPOST, 0u);
  EXPECT_EQ(line.c_lflag & (ICANON | ECHO | ECHONL | ISIG | IEXTEN), static_cast<tcflag_t>(ICANON));
  EXPECT_EQ(line.c_cc[VEOL], '\r');
  for (const int c : {VEOF, VEOL2, VERASE, VKILL, VWERASE, VREPRINT, VLNEXT, VINTR, VQUIT, VSUSP}) {
    EXPECT_EQ(line.c_cc[c], _POSIX_VDISABLE) << "special character " << c;
  }
}

TEST_F(SerialOnPty, ConfiguresNineHundredBaudCrLinesWithDtrAndRtsOn) {
  EXPECT_TRUE(port_.Open().Opened());
  EXPECT_FALSE(port_.Ready);  // open is not ready yet
  EXPECT_TRUE(port_.Configure());
  EXPECT_TRUE(port_.Ready);
  ExpectCrLinesNineHundredBaud8N1(port_.PollFd());
  EXPECT_EQ(port_.PlatformState(), nullptr);  // termios holds the whole line

  // A pseudo-terminal has no modem lines; that is no failure.
  EXPECT_TRUE(port_.SetDtr(true));
  EXPECT_TRUE(port_.SetRts(true));
  int lines = 0;
  if (::ioctl(port_.PollFd(), TIOCMGET, &lines) == 0) {
    EXPECT_EQ(lines & (TIOCM_DTR | TIOCM_RTS), TIOCM_DTR | TIOCM_RTS);
  }
  // The modem lines leave the rest of the line as it was.
  ExpectCrLinesNineHundredBaud8N1(port_.PollFd());
}

using Change = void (*)(TSerial&);

// `port` opened on `pty` with one setting changed, then configured: the
// result says whether the line took the settings.
void OpenAndConfigureChanged(test::PtyPair& pty, TSerial& port, Change change, bool& configured) {
  port.DevicePath = pty.SlavePath();
  change(port);
  ASSERT_TRUE(port.Open().Opened());
  configured = port.Configure();
}

// Settings other than the link's that a Linux line can take, read back.
TEST(Serial, OtherSettingsReachTermios) {
  struct Case {
    const char* what;
    Change change;
    tcflag_t cflags;  // of CSTOPB | CRTSCTS
    tcflag_t iflags;  // of IXON | IXOFF
    speed_t speed;
  };
  const Case cases[] = {
      {"defaults", [](TSerial&) {}, 0, 0, B9600},
      {"two stop bits", [](TSerial& s) { s.StopBits = StopBits::Two; }, CSTOPB, 0, B9600},
      {"XON/XOFF", [](TSerial& s) { s.Handshake = Handshake::XonXoff; }, 0, IXON | IXOFF, B9600},
      {"RTS/CTS", [](TSerial& s) { s.Handshake = Handshake::RtsCts; }, CRTSCTS, 0, B9600},
      {"19200 baud", [](TSerial& s) { s.Baud = 19200; }, 0, 0, B19200},
  };
  for (const Case& c : cases) {
    test::PtyPair pty;
    TSerial port;
    bool configured = false;
    ASSERT_NO_FATAL_FAILURE(OpenAndConfigureChanged(pty, port, c.change, configured)) << c.what;
    ASSERT_TRUE(configured) << c.what;
    termios line{};
    ASSERT_EQ(::tcgetattr(port.PollFd(), &line), 0) << c.what;
    EXPECT_EQ(line.c_cflag & (CSTOPB | CRTSCTS), c.cflags) << c.what;
    EXPECT_EQ(line.c_iflag & (IXON | IXOFF), c.iflags) << c.what;
    EXPECT_EQ(cfgetospeed(&line), c.speed) << c.what;
    EXPECT_EQ(line.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD)) << c.what;
    port.Close();
  }
}

TEST_F(SerialOnPty, PassesEveryByteValueUnchangedBothWays) {
  OpenAndConfigure(port_);
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);

  // Ended by a CR, as every reply is.
  pty_.Send(all + "\r");
  // No CR->LF, no XON/XOFF eaten, no ^C, ^D, NUL or 0x7F taken as a command.
  EXPECT_EQ(ReceiveAll(all.size() + 1), all + "\r");

  bool written = true;
  for (char c : all) written = port_.WriteByte(static_cast<std::uint8_t>(c)) && written;
  EXPECT_TRUE(written);
  EXPECT_EQ(pty_.Receive(all.size()), all);  // no LF->CR LF on the way out
}

// A wait wakes once a line has its CR; what came before it stays hidden
// from Read until then, and ReadArrived takes it (the reply the time-out
// cut off) and leaves the port waking on line ends as before.
TEST_F(SerialOnPty, ALineIsThereOnceItsCrHasArrived) {
  OpenAndConfigure(port_);
  char buffer[64];
  const auto readable = [this] {
    pollfd pfd{port_.PollFd(), POLLIN, 0};
    return ::poll(&pfd, 1, 0) > 0;
  };
  pty_.Send("ZIV-KT");
  pollfd pfd{port_.PollFd(), POLLIN, 0};
  EXPECT_EQ(::poll(&pfd, 1, 200), 0) << "no wake-up before the CR";
  EXPECT_EQ(port_.Read(buffer, sizeof buffer), 0u);
  EXPECT_EQ(port_.BytesWaiting(), 0u);
  EXPECT_FALSE(port_.LineLost());

  pty_.Send("470\nA\rB");  // a line feed inside a line does not end the reply
  std::string got;
  while (got.find('\r') == std::string::npos) {
    ASSERT_EQ(::poll(&pfd, 1, 1000), 1);
    const std::size_t n = port_.Read(buffer, sizeof buffer);
    ASSERT_GT(n, 0u);
    got.append(buffer, n);
  }
  EXPECT_EQ(got, "ZIV-KT470\nA\r");
  EXPECT_FALSE(readable()) << "B waits for its CR";

  const std::size_t cut = port_.ReadArrived(buffer, sizeof buffer);
  EXPECT_EQ(std::string(buffer, cut), "B");
  pty_.Send("C");
  EXPECT_EQ(::poll(&pfd, 1, 200), 0) << "line ends wake the port again";
  pty_.Send("\r");
  ASSERT_EQ(::poll(&pfd, 1, 1000), 1);
  EXPECT_EQ(std::string(buffer, port_.Read(buffer, sizeof buffer)), "C\r");
}

// The terminal keeps at most 4095 bytes of a line. A longer one must not
// come out as a short complete line: it stays longer than any reply the
// link takes, whether it ends or is cut off by the time-out.
TEST_F(SerialOnPty, ALineLongerThanTheLineBufferStaysLong) {
  OpenAndConfigure(port_);
  constexpr std::size_t kLong = 6000;
  const auto readAll = [this](bool arrived) {
    std::string got;
    char buffer[1024];
    for (;;) {
      pollfd pfd{port_.PollFd(), POLLIN, 0};
      if (!arrived && ::poll(&pfd, 1, 1000) != 1) break;
      const std::size_t n =
          arrived ? port_.ReadArrived(buffer, sizeof buffer) : port_.Read(buffer, sizeof buffer);
      if (n == 0) break;
      got.append(buffer, n);
      if (got.back() == '\r') break;
    }
    return got;
  };
  for (const bool ended : {true, false}) {
    std::string line(kLong, 'x');
    line[0] = 'R';
    pty_.Send(line + (ended ? "\r" : ""));
    const std::string got = readAll(!ended);
    EXPECT_GT(got.size(), 4000u) << (ended ? "ended" : "cut off");
    EXPECT_EQ(got.substr(0, 2), "Rx");
    EXPECT_EQ(got.back() == '\r', ended);
  }
}

TEST_F(SerialOnPty, NotReadyPortReadsNothingAndIgnoresModemLines) {
  std::uint8_t buffer[4] = {7, 7, 7, 7};
  EXPECT_EQ(port_.Read(buffer, sizeof buffer), 0u);
  EXPECT_EQ(port_.ReadArrived(buffer, sizeof buffer), 0u);
  EXPECT_EQ(port_.ReadByte(), 0);
  EXPECT_EQ(port_.BytesWaiting(), 0u);
  EXPECT_FALSE(port_.HasInput());
  EXPECT_EQ(port_.PollFd(), -1);

  // No line is set, and nothing else changes.
  EXPECT_FALSE(port_.SetDtr(true));
  EXPECT_FALSE(port_.SetRts(true));
  EXPECT_FALSE(port_.Ready);
  EXPECT_EQ(port_.Handle, 0);

  port_.Close();
  port_.Close();
  EXPECT_FALSE(port_.Ready);
}

TEST_F(SerialOnPty, OpenWhileReadyFailsAndChangesNothing) {
  OpenAndConfigure(port_);
  const auto handle = port_.Handle;
  EXPECT_FALSE(port_.Open().Opened());
  EXPECT_TRUE(port_.Ready);
  EXPECT_EQ(port_.Handle, handle);
  port_.Close();
  EXPECT_FALSE(port_.Ready);
  EXPECT_EQ(port_.Handle, 0);
}

TEST_F(SerialOnPty, SecondOpenFailsUntilTheFirstCloses) {
  OpenAndConfigure(port_);
  TSerial other;
  other.DevicePath = pty_.SlavePath();
  const OpenResult refused = other.Open();
  EXPECT_FALSE(refused.Opened());
  EXPECT_EQ(other.Handle, 0);
  EXPECT_EQ(refused.Failure, OpenFailure::Busy);

  port_.Close();
  const OpenResult opened = other.Open();
  EXPECT_TRUE(opened.Opened());
  EXPECT_EQ(opened.Failure, OpenFailure::None);
  EXPECT_EQ(opened.SystemError, 0);
  other.Close();
}

TEST_F(SerialOnPty, HangUpIsSeenAsALostLineAndOpenForgetsIt) {
  OpenAndConfigure(port_);
  EXPECT_FALSE(port_.LineLost());
  pty_.HangUp();
  EXPECT_EQ(port_.BytesWaiting(), 0u);
  EXPECT_TRUE(port_.LineLost());
  port_.Close();

  test::PtyPair fresh;
  port_.DevicePath = fresh.SlavePath();
  OpenAndConfigure(port_);
  EXPECT_FALSE(port_.LineLost());
  port_.Close();
}

// An unplugged adapter's read fails with EIO before its terminal is hung
// up: that is a lost line at once, not a read that found nothing.
TEST(Serial, AReadThatFailsWithEioIsALostLine) {
  TSerial port;
  port.Handle = test::DescriptorWhoseReadsFailWithEio();  // the port takes it over
  ASSERT_GE(port.Handle, 3);
  ASSERT_TRUE(port.Configure());
  char byte;
  ASSERT_EQ(::read(static_cast<int>(port.Handle), &byte, 1), -1);
  ASSERT_EQ(errno, EIO);
  EXPECT_FALSE(port.LineLost());
  char buffer[16];
  EXPECT_EQ(port.Read(buffer, sizeof buffer), 0u);
  EXPECT_TRUE(port.LineLost());
  port.Close();
}

TEST(Serial, PortNumberNamesAUsbSerialNode) {
  EXPECT_EQ(TSerial::DeviceNameFor(1), "/dev/ttyUSB0");
  EXPECT_EQ(TSerial::DeviceNameFor(12), "/dev/ttyUSB11");
}

TEST(Serial, OpenOfAMissingDeviceFailsWithoutHandle) {
  const struct {
    const char* path;
    int error;
  } cases[] = {{"/dev/kt470-not-there", ENOENT}, {"/dev/null/ttyUSB0", ENOTDIR}};
  for (const auto& c : cases) {
    TSerial port;
    port.DevicePath = c.path;
    const OpenResult opened = port.Open();
    EXPECT_FALSE(opened.Opened()) << c.path;
    EXPECT_EQ(port.Handle, 0) << c.path;
    EXPECT_FALSE(port.Ready) << c.path;
    EXPECT_EQ(opened.Failure, OpenFailure::NotThere) << c.path;
    EXPECT_EQ(opened.SystemError, c.error) << c.path;
  }
}

// Root passes TIOCEXCL, so the holder's lock refuses it; anyone else is
// refused by TIOCEXCL already.
TEST_F(SerialOnPty, PortHeldByAnotherProcessIsBusy) {
  test::PortHolderProcess other(pty_.SlavePath(), "minicom");
  ASSERT_TRUE(other.Holds());
  const OpenResult opened = port_.Open();
  EXPECT_FALSE(opened.Opened());
  EXPECT_EQ(port_.Handle, 0);
  EXPECT_EQ(opened.Failure, OpenFailure::Busy);
  EXPECT_EQ(opened.SystemError, ::geteuid() == 0 ? EWOULDBLOCK : EBUSY);
}

TEST_F(SerialOnPty, PortWithoutPermissionSaysSo) {
  const int result = test::WithoutPermission(pty_.SlavePath(), [this] {
    const OpenResult opened = port_.Open();
    return !opened.Opened() && opened.Failure == OpenFailure::NoPermission &&
                   opened.SystemError == EACCES
               ? 0
               : 1;
  });
  ASSERT_NE(result, -1) << "could not take the permission away";
  EXPECT_EQ(result, 0) << "not refused for want of permission";
}

TEST(Serial, RefusedSettingsLeaveThePortUnreadyAndCloseReleasesIt) {
  const test::TempFolder folder("not-a-tty");
  const auto file = folder.Root() / "not-a-tty";
  std::ofstream(file) << "x";
  TSerial port;
  port.DevicePath = file.string();
  ASSERT_TRUE(port.Open().Opened());
  EXPECT_FALSE(port.Configure());
  EXPECT_FALSE(port.Ready);

  port.Close();
  TSerial other;  // the lock is gone with the descriptor
  other.DevicePath = file.string();
  EXPECT_TRUE(other.Open().Opened());
  other.Close();
  std::filesystem::remove(file);
}

// Settings a Linux serial line cannot take are refused, not silently changed.
TEST(Serial, SettingsThePlatformCannotExpressAreRefused) {
  struct Case {
    const char* what;
    Change change;
  };
  const Case cases[] = {
      {"odd baud rate", [](TSerial& s) { s.Baud = 12345; }},
      {"nine data bits", [](TSerial& s) { s.DataBits = 9; }},
      {"DTR/DSR handshake", [](TSerial& s) { s.Handshake = Handshake::DtrDsr; }},
      {"unknown parity", [](TSerial& s) { s.Parity = static_cast<Parity>(5); }},
  };
  for (const Case& c : cases) {
    test::PtyPair pty;
    TSerial port;
    bool configured = true;
    ASSERT_NO_FATAL_FAILURE(OpenAndConfigureChanged(pty, port, c.change, configured)) << c.what;
    EXPECT_FALSE(configured) << c.what;
    EXPECT_FALSE(port.Ready) << c.what;
    port.Close();
  }
}

}  // namespace
}  // namespace q470
