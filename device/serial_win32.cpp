// TSerial on Windows: a communications device opened as "\\.\COM<n>" for
// synchronous, exclusive use. The device control block is built field by
// field and applied with SetCommState; the count of bytes waiting comes from
// ClearCommError, and bytes move one ReadFile/WriteFile at a time.
//
// There is no descriptor to wait on (PollFd is -1): the waiter sleeps in
// short steps and the link asks BytesWaiting after each one.

#include <windows.h>

#include <cstddef>
#include <cstring>

#include "device/serial.h"
#include "device/serial_system.h"
#include "device/serial_win32.h"

namespace q470 {

namespace {

static_assert(sizeof(DCB) == 28, "the device control block is 28 bytes long");
// The flags word sits right after DCBlength and BaudRate.
constexpr std::size_t kFlagsOffset = 2 * sizeof(DWORD);

constexpr std::uint32_t kDtrControlEnable = 0x0010;
constexpr std::uint32_t kRtsControlEnable = 0x1000;

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

std::uint32_t FlagsWordOf(const DCB& dcb) {
  std::uint32_t word;
  std::memcpy(&word, reinterpret_cast<const char*>(&dcb) + kFlagsOffset, sizeof word);
  return word;
}

void SetFlagsWord(DCB& dcb, std::uint32_t word) {
  std::memcpy(reinterpret_cast<char*>(&dcb) + kFlagsOffset, &word, sizeof word);
}

BYTE ParityByte(Parity parity) {
  switch (parity) {
    case Parity::None: return NOPARITY;
    case Parity::Odd: return ODDPARITY;
    case Parity::Even: return EVENPARITY;
    case Parity::Mark: return MARKPARITY;
    case Parity::Space: return SPACEPARITY;
  }
  return static_cast<BYTE>(parity);  // not a parity: SetCommState refuses it
}

BYTE StopBitsByte(StopBits stopBits) {
  switch (stopBits) {
    case StopBits::One: return ONESTOPBIT;
    case StopBits::OneAndAHalf: return ONE5STOPBITS;
    case StopBits::Two: return TWOSTOPBITS;
  }
  return static_cast<BYTE>(stopBits);
}

DCB BuildDcb(const TSerial& s) {
  const SerialPlatformState& state = *s.PlatformState();
  const bool xonXoff = s.Handshake == Handshake::XonXoff;
  const bool rtsCts = s.Handshake == Handshake::RtsCts;
  const bool dtrDsr = s.Handshake == Handshake::DtrDsr;
  DCB dcb{};
  dcb.DCBlength = sizeof(DCB);
  dcb.BaudRate = static_cast<DWORD>(s.Baud);
  dcb.fBinary = 1;
  dcb.fParity = s.Parity != Parity::None ? 1 : 0;
  dcb.fOutxCtsFlow = rtsCts ? 1 : 0;
  dcb.fOutxDsrFlow = dtrDsr ? 1 : 0;
  dcb.fDtrControl = dtrDsr ? DTR_CONTROL_HANDSHAKE : DTR_CONTROL_DISABLE;
  dcb.fDsrSensitivity = dtrDsr ? 1 : 0;
  dcb.fTXContinueOnXoff = 0;
  dcb.fOutX = xonXoff ? 1 : 0;
  dcb.fInX = xonXoff ? 1 : 0;
  dcb.fErrorChar = s.NoErrorChar ? 0 : 1;
  dcb.fNull = 0;
  dcb.fRtsControl = rtsCts ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_DISABLE;
  dcb.fAbortOnError = 0;
  dcb.XonLim = static_cast<WORD>(state.InQueueInUse / 4);
  dcb.XoffLim = static_cast<WORD>(state.InQueueInUse - state.InQueueInUse / 4);
  dcb.ByteSize = static_cast<BYTE>(s.DataBits & 0xFF);
  dcb.Parity = ParityByte(s.Parity);
  dcb.StopBits = StopBitsByte(s.StopBits);
  dcb.XonChar = 0x11;
  dcb.XoffChar = 0x13;
  dcb.ErrorChar = 0x3F;
  dcb.EofChar = 0x1A;
  dcb.EvtChar = 0;
  return dcb;
}

// The block with the flags word as Configure built it and SetDtr/SetRts
// changed it.
bool ApplyDcb(const TSerial& s) {
  DCB dcb = BuildDcb(s);
  SetFlagsWord(dcb, s.PlatformState()->DcbFlags);
  return SetCommState(AsHandle(s.Handle), &dcb) != 0;
}

bool StartsWithCom(const std::string& name) {
  return name.size() > 3 && (name[0] == 'C' || name[0] == 'c') &&
         (name[1] == 'O' || name[1] == 'o') && (name[2] == 'M' || name[2] == 'm');
}

// "COM12" as the user writes it only opens through the device namespace.
std::string InDeviceNamespace(const std::string& name) {
  return StartsWithCom(name) ? "\\\\.\\" + name : name;
}

// Why CreateFile refused the device `name` (as InDeviceNamespace gives it).
OpenFailure OpenFailureOf(DWORD error, const std::string& name) {
  switch (error) {
    case ERROR_ACCESS_DENIED:
      // A COM port is denied to everyone while another program has it open;
      // anything else is denied for want of permission.
      return name.rfind("\\\\.\\", 0) == 0 && StartsWithCom(name.substr(4))
                 ? OpenFailure::Busy
                 : OpenFailure::NoPermission;
    case ERROR_SHARING_VIOLATION:
    case ERROR_BUSY: return OpenFailure::Busy;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_DEVICE_NOT_CONNECTED: return OpenFailure::NotThere;
    default: return OpenFailure::Other;
  }
}

}  // namespace

std::string TSerial::DeviceNameFor(std::int32_t port) {
  return "\\\\.\\COM" + std::to_string(port);
}

std::string TSerial::SystemErrorText(int code) {
  char* text = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string result = length > 0 ? std::string(text, length) : "error " + std::to_string(code);
  if (text != nullptr) LocalFree(text);
  while (!result.empty() && std::strchr("\r\n ", result.back()) != nullptr) result.pop_back();
  return result;
}

int TSerial::PollFd() const { return -1; }

TSerial::TSerial() : platform_(std::make_unique<SerialPlatformState>()) {}
TSerial::~TSerial() = default;

namespace serial_system {

Opened OpenDevice(TSerial& port, const std::string& wanted) {
  SerialPlatformState& state = *port.PlatformState();
  state.InQueueInUse = state.InQueueSize;
  const std::string name = InDeviceNamespace(wanted);
  const HANDLE h = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                               OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return {0, static_cast<int>(error), OpenFailureOf(error, name)};
  }
  // Only a wish to the driver; some drivers (and Wine) ignore it.
  SetupComm(h, static_cast<DWORD>(state.InQueueSize), static_cast<DWORD>(state.OutQueueSize));
  return {reinterpret_cast<std::intptr_t>(h), 0, OpenFailure::None};
}

bool ApplySettings(TSerial& port) {
  port.PlatformState()->DcbFlags = FlagsWordOf(BuildDcb(port));
  return port.Handle != 0 && ApplyDcb(port);
}

bool SetModemLine(TSerial& port, ModemLine line, bool on) {
  const std::uint32_t bit = line == ModemLine::Dtr ? kDtrControlEnable : kRtsControlEnable;
  std::uint32_t& flags = port.PlatformState()->DcbFlags;
  flags = on ? (flags | bit) : (flags & ~bit);
  return ApplyDcb(port);
}

void CloseDevice(std::intptr_t handle) { CloseHandle(AsHandle(handle)); }

}  // namespace serial_system

void TSerial::Write(const void* buffer, std::size_t count) {
  if (Handle == 0) {
    Failed = true;
    return;
  }
  OVERLAPPED writeOverlapped{};  // synchronous handle: only carries an empty event
  DWORD written = 0;
  Failed = WriteFile(AsHandle(Handle), buffer, static_cast<DWORD>(count), &written,
                     &writeOverlapped) == 0;
}

std::size_t TSerial::Read(void* buffer, std::size_t count) {
  if (!Ready || count == 0) return 0;
  // Only what is queued: the port's time-outs are left as they are, and a
  // read of more could wait for bytes that never come.
  const std::size_t queued = BytesWaiting();
  if (queued < count) count = queued;
  if (count == 0) return 0;
  OVERLAPPED readOverlapped{};
  DWORD got = 0;
  ReadFile(AsHandle(Handle), buffer, static_cast<DWORD>(count), &got, &readOverlapped);
  return got;
}

std::size_t TSerial::BytesWaiting() {
  if (!Ready) return 0;
  DWORD errors = 0;
  COMSTAT status{};
  // Also clears a pending line error, so reception goes on after it. It
  // fails once the adapter has been unplugged: that line will not answer.
  if (ClearCommError(AsHandle(Handle), &errors, &status) == 0) {
    lineLost_ = true;
    return 0;
  }
  return status.cbInQue;
}

}  // namespace q470
