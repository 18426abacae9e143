// TSerial: a small wrapper around one serial port. It keeps the wanted line
// settings as plain fields, records in `Failed` whether the last reporting
// step failed, and never shows or raises anything. The platform code lives in
// serial_posix.cpp / serial_win32.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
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

class TSerial {
 public:
  bool Ready = false;
  bool Failed = false;
  std::intptr_t Handle = 0;  // file descriptor or HANDLE; 0 = none
  std::int32_t Port = 1;
  std::int32_t Baud = 9600;
  std::int16_t DataBits = 8;
  std::int16_t Parity = 0;    // 0 none, 1 odd, 2 even, 3 mark, 4 space
  std::int16_t StopBits = 0;  // 0 one, 1 one and a half, 2 two
  std::uint8_t Handshake = 0; // 0 none, 1 XON/XOFF, 2 RTS/CTS, 3 DTR/DSR
  std::int32_t InQueueSize = 2048;
  std::int32_t OutQueueSize = 2048;
  bool NoErrorChar = true;
  std::int32_t InQueueInUse = 0;
  // The flags word of the device control block as Configure built it and
  // SetDtr/SetRts changed it (0x0001 after Configure with the defaults,
  // 0x1011 with DTR and RTS on).
  std::uint32_t DcbFlags = 0;
  // When not empty, Open opens this device instead of the node for `Port`.
  std::string DevicePath;
  // Set by every Open: why it failed, and the system's own error code
  // (errno, or GetLastError on Windows; 0 when it did not fail).
  OpenFailure FailedBecause = OpenFailure::None;
  int SystemError = 0;

  void Open();
  void Configure();
  void SetDtr(bool on);
  void SetRts(bool on);
  void Write(const void* buffer, std::size_t count);
  void WriteByte(std::uint8_t b);
  std::size_t Read(void* buffer, std::size_t count);
  std::uint8_t ReadByte();
  std::size_t BytesWaiting();
  bool HasInput() { return BytesWaiting() > 0; }
  void Close();

  // Set by BytesWaiting when the device has hung up (unplugged); cleared by Open.
  bool LineLost() const { return lineLost_; }
  // A descriptor to wait on for input, or -1 where the platform has none.
  int PollFd() const;
  // The device node that Open uses for `Port`.
  static std::string DeviceNameFor(std::int32_t port);
  // The system's text for one of its error codes, for the trace.
  static std::string SystemErrorText(int code);

 private:
  bool lineLost_ = false;
  bool openNotReady_ = false;  // open, but its settings were refused
};

}  // namespace q470
