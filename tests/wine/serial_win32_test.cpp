// TSerial on Windows. Without a port it checks what needs none; with the
// number of a port that kt470-sim answers on in Q470_TEST_COM (its test
// memory), it also checks the device control block and a request and reply.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "device/serial.h"
#include "device/serial_win32.h"

namespace q470 {
namespace {

int TestPort() {
  const char* text = std::getenv("Q470_TEST_COM");
  return text != nullptr ? std::atoi(text) : 0;
}

TEST(SerialWin32, DeviceNameHasTheSameFormForEveryPort) {
  const struct {
    int port;
    const char* name;
  } cases[] = {{1, "\\\\.\\COM1"}, {9, "\\\\.\\COM9"}, {12, "\\\\.\\COM12"}, {99, "\\\\.\\COM99"}};
  for (const auto& c : cases) EXPECT_EQ(TSerial::DeviceNameFor(c.port), c.name);
}

TEST(SerialWin32, APortThatIsNotThereFailsToOpen) {
  TSerial serial;
  serial.Port = 97;
  const OpenResult opened = serial.Open();
  EXPECT_FALSE(opened.Opened());
  EXPECT_EQ(serial.Handle, 0);
  EXPECT_FALSE(serial.Ready);
  EXPECT_EQ(Win32StateOf(serial).InQueueInUse, 2048)
      << "taken over whether the open succeeds or not";
  EXPECT_EQ(opened.Failure, OpenFailure::NotThere);
  EXPECT_EQ(opened.SystemError, ERROR_FILE_NOT_FOUND);
}

TEST(SerialWin32, APortThatIsNotReadyReadsNothingAndIgnoresTheModemLines) {
  TSerial serial;
  EXPECT_FALSE(serial.SetDtr(true)) << "no line to set";
  EXPECT_FALSE(serial.SetRts(true)) << "no line to set";
  EXPECT_EQ(Win32StateOf(serial).DcbFlags, 0u);
  unsigned char buffer[4] = {1, 2, 3, 4};
  EXPECT_EQ(serial.Read(buffer, sizeof buffer), 0u);
  EXPECT_EQ(buffer[0], 1);
  EXPECT_EQ(serial.ReadByte(), 0);
  EXPECT_EQ(serial.BytesWaiting(), 0u);
  EXPECT_FALSE(serial.HasInput());
  serial.Close();
  serial.Close();
  EXPECT_EQ(serial.PollFd(), -1);
}

class SerialWin32OnAPort : public ::testing::Test {
 protected:
  void SetUp() override {
    if (TestPort() == 0) GTEST_SKIP() << "no port in Q470_TEST_COM";
    serial_.Port = TestPort();
  }
  void TearDown() override { serial_.Close(); }

  // The reply up to CR, or what has arrived after `seconds`.
  std::string Ask(const std::string& command, int seconds = 5) {
    return Ask(serial_, command, seconds);
  }
  static std::string Ask(TSerial& serial_, const std::string& command, int seconds) {
    for (const char c : command) serial_.WriteByte(static_cast<std::uint8_t>(c));
    serial_.WriteByte('\r');
    std::string reply;
    for (int wait = 0; wait < seconds * 100; ++wait) {
      for (std::size_t n = serial_.BytesWaiting(); n > 0; --n) {
        const std::uint8_t b = serial_.ReadByte();
        if (b == '\r') return reply;
        reply += static_cast<char>(b);
      }
      Sleep(10);
    }
    return reply + "<no end mark>";
  }

  TSerial serial_;
};

TEST_F(SerialWin32OnAPort, TheLineIsSetUpAndAnswers) {
  ASSERT_TRUE(serial_.Open().Opened());
  EXPECT_NE(serial_.Handle, 0);
  EXPECT_FALSE(serial_.Ready) << "open is not yet ready";
  ASSERT_TRUE(serial_.Configure());
  EXPECT_TRUE(serial_.Ready);
  EXPECT_EQ(Win32StateOf(serial_).DcbFlags, 0x0001u);

  DCB applied{};
  applied.DCBlength = sizeof applied;
  ASSERT_TRUE(GetCommState(reinterpret_cast<HANDLE>(serial_.Handle), &applied));
  EXPECT_EQ(applied.BaudRate, 9600u);
  EXPECT_EQ(applied.ByteSize, 8);
  EXPECT_EQ(applied.Parity, NOPARITY);
  EXPECT_EQ(applied.StopBits, ONESTOPBIT);
  EXPECT_FALSE(applied.fOutxCtsFlow || applied.fOutxDsrFlow || applied.fOutX || applied.fInX);

  // On a pseudo-terminal (Wine) the modem lines cannot be set; the flags
  // word changes all the same.
  serial_.SetDtr(true);
  serial_.SetRts(true);
  EXPECT_EQ(Win32StateOf(serial_).DcbFlags, 0x1011u);

  EXPECT_EQ(Ask("R004"), "KT470 V2.10 SN 12345");
  EXPECT_EQ(Ask("R212"), "ZIV-KT470-0012345");

  const std::intptr_t handle = serial_.Handle;
  EXPECT_FALSE(serial_.Open().Opened()) << "already in use by this object";
  EXPECT_TRUE(serial_.Ready);
  EXPECT_EQ(serial_.Handle, handle);

  serial_.Close();
  EXPECT_FALSE(serial_.Ready);
  EXPECT_EQ(serial_.Handle, 0);
  EXPECT_TRUE(serial_.Open().Opened()) << "free again after Close";
}

// Waiting on the port: the event PollFd hands out stays unset while the
// device is silent and is set once the reply has arrived; the reply is then
// read whole. Under Wine, whose driver does not raise the CR's event, it may
// be set for part of the reply first.
TEST_F(SerialWin32OnAPort, ThePortsEventIsSetWhenTheReplyHasArrived) {
  (void)serial_.Open();
  (void)serial_.Configure();
  ASSERT_TRUE(serial_.Ready);
  const int silent = serial_.PollFd();
  ASSERT_NE(silent, -1);
  EXPECT_EQ(WaitForSingleObject(LongToHandle(silent), 0), WAIT_TIMEOUT) << "nothing has arrived";
  EXPECT_EQ(serial_.PollFd(), silent) << "the same wait, still pending";

  ASSERT_TRUE(serial_.Write("R212\r", 5));
  std::string reply;
  int wakeUps = 0;
  while (reply.find('\r') == std::string::npos && wakeUps < 100) {
    const int event = serial_.PollFd();
    ASSERT_NE(event, -1);
    ASSERT_EQ(WaitForSingleObject(LongToHandle(event), 5000), WAIT_OBJECT_0) << reply;
    ++wakeUps;
    char buffer[64];
    reply.append(buffer, serial_.Read(buffer, sizeof buffer));
  }
  EXPECT_EQ(reply, "ZIV-KT470-0012345\r");
  EXPECT_LE(wakeUps, static_cast<int>(reply.size()));

  // Close gives back the pending wait, and the port opens again.
  ASSERT_NE(serial_.PollFd(), -1);
  serial_.Close();
  EXPECT_EQ(serial_.Handle, 0);
  EXPECT_TRUE(serial_.Open().Opened());
  (void)serial_.Configure();
  EXPECT_EQ(Ask("R004"), "KT470 V2.10 SN 12345");
}

// The speed and framing Configure sets reach the line: the simulator reads
// them on its end and, like the device on a line set up otherwise, answers
// nothing. (A pseudo-terminal keeps 8 data bits without parity whatever is
// asked, so those two cannot be shown here.)
TEST_F(SerialWin32OnAPort, TheDeviceAnswersOnlyAtItsOwnLineSettings) {
  using Change = void (*)(TSerial&);
  const struct {
    const char* what;
    Change change;
  } cases[] = {
      {"19200 baud", [](TSerial& s) { s.Baud = 19200; }},
      {"4800 baud", [](TSerial& s) { s.Baud = 4800; }},
      {"two stop bits", [](TSerial& s) { s.StopBits = StopBits::Two; }},
      {"RTS/CTS", [](TSerial& s) { s.Handshake = Handshake::RtsCts; }},
      {"XON/XOFF", [](TSerial& s) { s.Handshake = Handshake::XonXoff; }},
  };
  for (const auto& c : cases) {
    TSerial serial;
    serial.Port = TestPort();
    c.change(serial);
    ASSERT_TRUE(serial.Open().Opened()) << c.what;
    ASSERT_TRUE(serial.Configure()) << c.what;
    EXPECT_EQ(Ask(serial, "R004", 1), "<no end mark>") << c.what;
    serial.Close();
  }
  (void)serial_.Open();
  (void)serial_.Configure();
  EXPECT_EQ(Ask("R004"), "KT470 V2.10 SN 12345") << "9600 baud 8N1 without flow control";
}

// The flags word that Configure builds for settings the link never uses,
// and the port released by Close even when it refused them.
TEST_F(SerialWin32OnAPort, TheFlagsWordFollowsTheSettings) {
  const struct {
    const char* what;
    Parity parity;
    Handshake handshake;
    bool noErrorChar;
    std::uint32_t flags;
  } cases[] = {
      {"defaults", Parity::None, Handshake::None, true, 0x0001},
      {"even parity", Parity::Even, Handshake::None, true, 0x0003},
      {"XON/XOFF", Parity::None, Handshake::XonXoff, true, 0x0301},
      {"RTS/CTS", Parity::None, Handshake::RtsCts, true, 0x2005},
      {"DTR/DSR", Parity::None, Handshake::DtrDsr, true, 0x0069},
      {"error character", Parity::None, Handshake::None, false, 0x0401},
  };
  for (const auto& c : cases) {
    TSerial serial;
    serial.Port = TestPort();
    serial.Parity = c.parity;
    serial.Handshake = c.handshake;
    serial.NoErrorChar = c.noErrorChar;
    ASSERT_TRUE(serial.Open().Opened()) << c.what;
    (void)serial.Configure();
    EXPECT_EQ(Win32StateOf(serial).DcbFlags, c.flags) << c.what;
    serial.Close();
    EXPECT_EQ(serial.Handle, 0) << c.what;
  }
}

}  // namespace
}  // namespace q470
