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

DCB BuildDcb(const TSerial& s) {
  DCB dcb{};
  dcb.DCBlength = sizeof(DCB);
  dcb.BaudRate = static_cast<DWORD>(s.Baud);
  dcb.fBinary = 1;
  dcb.fParity = s.Parity > 0 ? 1 : 0;
  dcb.fOutxCtsFlow = s.Handshake == 2 ? 1 : 0;
  dcb.fOutxDsrFlow = s.Handshake == 3 ? 1 : 0;
  dcb.fDtrControl = s.Handshake == 3 ? DTR_CONTROL_HANDSHAKE : DTR_CONTROL_DISABLE;
  dcb.fDsrSensitivity = s.Handshake == 3 ? 1 : 0;
  dcb.fTXContinueOnXoff = 0;
  dcb.fOutX = s.Handshake == 1 ? 1 : 0;
  dcb.fInX = s.Handshake == 1 ? 1 : 0;
  dcb.fErrorChar = s.NoErrorChar ? 0 : 1;
  dcb.fNull = 0;
  dcb.fRtsControl = s.Handshake == 2 ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_DISABLE;
  dcb.fAbortOnError = 0;
  dcb.XonLim = static_cast<WORD>(s.InQueueInUse / 4);
  dcb.XoffLim = static_cast<WORD>(s.InQueueInUse - s.InQueueInUse / 4);
  dcb.ByteSize = static_cast<BYTE>(s.DataBits & 0xFF);
  dcb.Parity = static_cast<BYTE>(s.Parity & 0xFF);
  dcb.StopBits = static_cast<BYTE>(s.StopBits & 0xFF);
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
  SetFlagsWord(dcb, s.DcbFlags);
  return SetCommState(AsHandle(s.Handle), &dcb) != 0;
}

bool StartsWithCom(const std::string& name) {
  return name.size() > 3 && (name[0] == 'C' || name[0] == 'c') && (name[1] == 'O' || name[1] == 'o') &&
         (name[2] == 'M' || name[2] == 'm');
}

// "COM12" as the user writes it only opens through the device namespace.
std::string DeviceNameOf(const TSerial& s) {
  if (s.DevicePath.empty()) return TSerial::DeviceNameFor(s.Port);
  if (StartsWithCom(s.DevicePath)) return "\\\\.\\" + s.DevicePath;
  return s.DevicePath;
}

// Why CreateFile refused the device `name` (as DeviceNameOf gives it).
OpenFailure OpenFailureOf(DWORD error, const std::string& name) {
  switch (error) {
    case ERROR_ACCESS_DENIED:
      // A COM port is denied to everyone while another program has it open;
      // anything else is denied for want of permission.
      return name.rfind("\\\\.\\", 0) == 0 && StartsWithCom(name.substr(4))
                 ? OpenFailure::Busy
                 : OpenFailure::NoPermission;
    case ERROR_SHARING_VIOLATION:
    case ERROR_BUSY:
      return OpenFailure::Busy;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_DEVICE_NOT_CONNECTED:
      return OpenFailure::NotThere;
    default:
      return OpenFailure::Other;
  }
}

}  // namespace

std::string TSerial::DeviceNameFor(std::int32_t port) { return "\\\\.\\COM" + std::to_string(port); }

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

void TSerial::Open() {
  Failed = false;
  FailedBecause = OpenFailure::None;
  SystemError = 0;
  if (Ready) {
    Failed = true;
    FailedBecause = OpenFailure::Busy;  // by this port itself
    return;
  }
  if (openNotReady_) Close();  // never leak a port that refused its settings

  lineLost_ = false;
  const std::string name = DeviceNameOf(*this);
  const HANDLE h = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               0, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    Handle = 0;
    Failed = true;
    SystemError = static_cast<int>(error);
    FailedBecause = OpenFailureOf(error, name);
  } else {
    Handle = reinterpret_cast<std::intptr_t>(h);
    openNotReady_ = true;
    // Only a wish to the driver; some drivers (and Wine) ignore it.
    SetupComm(h, static_cast<DWORD>(InQueueSize), static_cast<DWORD>(OutQueueSize));
  }
  InQueueInUse = InQueueSize;
}

void TSerial::Configure() {
  DcbFlags = FlagsWordOf(BuildDcb(*this));
  Failed = Handle == 0 || !ApplyDcb(*this);
  if (!Failed) {
    Ready = true;
    openNotReady_ = false;
  }
}

void TSerial::SetDtr(bool on) {
  if (!Ready) return;
  DcbFlags = on ? (DcbFlags | kDtrControlEnable) : (DcbFlags & ~kDtrControlEnable);
  Failed = !ApplyDcb(*this);
}

void TSerial::SetRts(bool on) {
  if (!Ready) return;
  DcbFlags = on ? (DcbFlags | kRtsControlEnable) : (DcbFlags & ~kRtsControlEnable);
  Failed = !ApplyDcb(*this);
}

void TSerial::Write(const void* buffer, std::size_t count) {
  if (Handle == 0) {
    Failed = true;
    return;
  }
  OVERLAPPED writeOverlapped{};  // synchronous handle: only carries an empty event
  DWORD written = 0;
  Failed = WriteFile(AsHandle(Handle), buffer, static_cast<DWORD>(count), &written, &writeOverlapped) == 0;
}

std::size_t TSerial::Read(void* buffer, std::size_t count) {
  if (!Ready || count == 0) return 0;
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

void TSerial::Close() {
  // Also releases a port that refused its settings: it must not stay claimed.
  if (!Ready && !openNotReady_) return;
  if (Handle != 0) CloseHandle(AsHandle(Handle));
  Handle = 0;
  Ready = false;
  openNotReady_ = false;
}

}  // namespace q470
