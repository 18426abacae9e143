// TSerial: a small wrapper around one serial port. It keeps the wanted line
// settings as plain fields, each step returns what became of it, and it
// never shows or raises anything. serial.cpp holds what is the same
// everywhere; serial_posix.cpp / serial_win32.cpp hold the rest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace q470 {

// Why Open failed.
enum class OpenFailure {
  None,
  NoPermission,  // the user may not open the device
  Busy,          // another program holds it
  NotThere,      // no such device: unplugged, or a wrong path
  Other,         // anything else; only the system's error code says more
};

// What an Open did: why it failed, and the system's own error code (errno,
// or GetLastError on Windows; 0 when it did not fail, or when the port was
// open already).
struct OpenResult {
  OpenFailure Failure = OpenFailure::None;
  int SystemError = 0;

  bool Opened() const { return Failure == OpenFailure::None; }
};

enum class Parity { None, Odd, Even, Mark, Space };
enum class StopBits { One, OneAndAHalf, Two };
enum class Handshake { None, XonXoff, RtsCts, DtrDsr };

// What only one platform keeps about the line (Windows: the flags word of
// the device control block and the queue sizes), in serial_win32.h.
struct SerialPlatformState;
class ByteTrace;

class TSerial {
 public:
  TSerial();
  ~TSerial();
  TSerial(const TSerial&) = delete;
  TSerial& operator=(const TSerial&) = delete;

  bool Ready = false;
  std::intptr_t Handle = 0;  // file descriptor or HANDLE; 0 = none
  std::int32_t Port = 1;
  std::int32_t Baud = 9600;
  std::int16_t DataBits = 8;
  q470::Parity Parity = q470::Parity::None;
  q470::StopBits StopBits = q470::StopBits::One;
  q470::Handshake Handshake = q470::Handshake::None;
  bool NoErrorChar = true;
  // When not empty, Open opens this device instead of the node for `Port`.
  std::string DevicePath;
  // Where the port notes how it waits for input, and why, when set.
  ByteTrace* Trace = nullptr;

  // Fails as Busy, changing nothing, when this port is ready already.
  [[nodiscard]] OpenResult Open();
  // False when the line did not take the settings; the port stays open
  // until Close, and is not Ready.
  [[nodiscard]] bool Configure();
  // False when the line was not set: the port is not ready, or the driver
  // refused. A line the device cannot have (a pseudo-terminal's) is no
  // refusal.
  bool SetDtr(bool on);
  bool SetRts(bool on);
  // False when the bytes did not all go out.
  bool Write(const void* buffer, std::size_t count);
  bool WriteByte(std::uint8_t b);
  // What is there, at most `count` bytes, without waiting; 0 when nothing is.
  // On Linux only lines that have their CR count as there (see
  // serial_posix.cpp), and BytesWaiting counts only those.
  std::size_t Read(void* buffer, std::size_t count);
  // As Read, but a line whose CR has not arrived counts too: for the end of
  // a wait, when what did arrive of a reply is all there will be.
  std::size_t ReadArrived(void* buffer, std::size_t count);
  std::uint8_t ReadByte();
  std::size_t BytesWaiting();
  bool HasInput() { return BytesWaiting() > 0; }
  void Close();

  // Set by BytesWaiting when the device has hung up (unplugged); cleared by Open.
  bool LineLost() const { return lineLost_; }
  // What a waiter blocks on until input has arrived or the line is lost,
  // or -1 when there is nothing to wait on. Linux: the descriptor, readable
  // once a whole line is there. Windows: the event of the port's wait for
  // input (a HANDLE as HandleToLong gives it), which this starts when none
  // is pending; it is set once a reply's CR has arrived.
  int PollFd();
  // The device node that Open uses for `Port`.
  static std::string DeviceNameFor(std::int32_t port);
  // The device Open opens: DevicePath, or else the node for Port.
  std::string DeviceName() const { return DevicePath.empty() ? DeviceNameFor(Port) : DevicePath; }
  // The system's text for one of its error codes, for the trace.
  static std::string SystemErrorText(int code);

  // Null where the platform keeps nothing of its own.
  SerialPlatformState* PlatformState() { return platform_.get(); }
  const SerialPlatformState* PlatformState() const { return platform_.get(); }

 private:
  bool lineLost_ = false;
  bool openNotReady_ = false;  // open, but its settings were refused
  std::unique_ptr<SerialPlatformState> platform_;
};

}  // namespace q470
