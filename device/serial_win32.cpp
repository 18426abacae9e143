// TSerial on Windows: a communications device opened as "\\.\COM<n>" for
// exclusive, overlapped use. The device control block is built field by
// field and applied with SetCommState; the count of bytes waiting comes from
// ClearCommError, and bytes move one ReadFile/WriteFile at a time, each
// finished before the call returns.
//
// Waiting for input is waiting on the port itself: PollFd starts a
// WaitCommEvent and hands out its event. The driver ends that wait when the
// event character, the CR that ends every reply, has arrived (EV_RXFLAG), or
// on a line error; an unplugged adapter ends it with an error. So a reply
// costs one wake-up, not one per byte or per clock step.
//
// Wine's driver never raises EV_RXFLAG, and on a pseudo-terminal it ends
// every WaitCommEvent at once, aborted (it cannot read the modem lines
// there): waiting on it would spin. A port whose wait ends so is waited on
// with a pending one-byte read instead, which wakes once per arrival. The
// trace says which way a port waits, and why.
//
// Every call on the port goes through its CommDriver (comm_driver_win32.h),
// so that the tests can play a real driver's part.

#include <windows.h>

#include <cstddef>
#include <cstring>

#include "device/com_names.h"
#include "device/byte_trace.h"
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

constexpr char kReplyEnd = 0x0D;
// What ends a wait for input. Drivers that cannot signal the event
// character get the next best: any byte received.
constexpr DWORD kReplyEndEvents = EV_RXFLAG | EV_ERR;
constexpr DWORD kAnyByteEvents = EV_RXCHAR | EV_ERR;
// How long Close waits for the driver to give back a cancelled wait.
constexpr DWORD kCancelMilliseconds = 1000;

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
  dcb.EvtChar = kReplyEnd;
  return dcb;
}

// The block with the flags word as Configure built it and SetDtr/SetRts
// changed it.
bool ApplyDcb(const TSerial& s) {
  DCB dcb = BuildDcb(s);
  SetFlagsWord(dcb, s.PlatformState()->DcbFlags);
  return s.PlatformState()->Driver->SetCommState(AsHandle(s.Handle), &dcb) != 0;
}

// "COM12" as the user writes it only opens through the device namespace.
std::string InDeviceNamespace(const std::string& name) {
  return StartsWithCom(name) ? kDeviceNamespace + name : name;
}

// Why CreateFile refused the device `name` (as InDeviceNamespace gives it).
OpenFailure OpenFailureOf(DWORD error, const std::string& name) {
  switch (error) {
    case ERROR_ACCESS_DENIED:
      // A COM port is denied to everyone while another program has it open;
      // anything else is denied for want of permission.
      return name.rfind(kDeviceNamespace, 0) == 0 && StartsWithCom(name.substr(4))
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

// Finishes an overlapped transfer started by ReadFile or WriteFile: true
// when it moved its bytes, with their number in `moved`.
bool FinishTransfer(CommDriver& driver, HANDLE port, BOOL started, OVERLAPPED& transfer,
                    DWORD& moved) {
  if (started) return driver.GetOverlappedResult(port, &transfer, &moved, FALSE) != 0;
  return GetLastError() == ERROR_IO_PENDING &&
         driver.GetOverlappedResult(port, &transfer, &moved, TRUE) != 0;
}

class WindowsCommDriver : public CommDriver {
 public:
  HANDLE Open(const char* name, DWORD flags) override {
    return ::CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, flags,
                         nullptr);
  }
  BOOL Close(HANDLE port) override { return ::CloseHandle(port); }
  BOOL SetupComm(HANDLE port, DWORD inQueue, DWORD outQueue) override {
    return ::SetupComm(port, inQueue, outQueue);
  }
  BOOL SetCommState(HANDLE port, DCB* dcb) override { return ::SetCommState(port, dcb); }
  BOOL SetCommMask(HANDLE port, DWORD events) override { return ::SetCommMask(port, events); }
  BOOL SetCommTimeouts(HANDLE port, COMMTIMEOUTS* timeouts) override {
    return ::SetCommTimeouts(port, timeouts);
  }
  BOOL WaitCommEvent(HANDLE port, DWORD* events, OVERLAPPED* overlapped) override {
    return ::WaitCommEvent(port, events, overlapped);
  }
  BOOL ReadFile(HANDLE port, void* buffer, DWORD count, OVERLAPPED* overlapped) override {
    return ::ReadFile(port, buffer, count, nullptr, overlapped);
  }
  BOOL WriteFile(HANDLE port, const void* buffer, DWORD count, OVERLAPPED* overlapped) override {
    return ::WriteFile(port, buffer, count, nullptr, overlapped);
  }
  BOOL GetOverlappedResult(HANDLE port, OVERLAPPED* overlapped, DWORD* moved, BOOL wait) override {
    return ::GetOverlappedResult(port, overlapped, moved, wait);
  }
  BOOL CancelIoEx(HANDLE port, OVERLAPPED* overlapped) override {
    return ::CancelIoEx(port, overlapped);
  }
  BOOL ClearCommError(HANDLE port, DWORD* errors, COMSTAT* status) override {
    return ::ClearCommError(port, errors, status);
  }
};

}  // namespace

CommDriver& SystemCommDriver() {
  static WindowsCommDriver windows;
  return windows;
}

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

namespace {

using Waiting = SerialPlatformState::Waiting;
using Way = SerialPlatformState::Way;

void Note(const TSerial& port, const std::string& text) {
  if (port.Trace != nullptr) port.Trace->Note(text);
}

std::string ErrorWords(DWORD error) {
  return "error " + std::to_string(error) + ", " +
         TSerial::SystemErrorText(static_cast<int>(error));
}

// From now on this connection waits with a pending one-byte read, which
// waits for its byte however long it takes, whatever time-outs the port had.
void WaitByReadingFromNowOn(TSerial& port, const std::string& why) {
  SerialPlatformState& state = *port.PlatformState();
  state.WaitWay = Way::OneByteRead;
  COMMTIMEOUTS untimed{};
  state.Driver->SetCommTimeouts(AsHandle(port.Handle), &untimed);
  Note(port, "wait for input: a pending one-byte read, as WaitCommEvent " + why);
}

// Takes note of a wait for input that has ended: the byte a read took, or
// that the driver cannot wait for events on this port.
void SettleInputWait(TSerial& port) {
  SerialPlatformState& state = *port.PlatformState();
  if (state.Pending == Waiting::Nothing) return;
  DWORD got = 0;
  const bool done =
      state.Driver->GetOverlappedResult(AsHandle(port.Handle), &state.InputWait, &got, FALSE) != 0;
  const DWORD error = done ? 0 : GetLastError();
  if (error == ERROR_IO_INCOMPLETE) return;
  const Waiting ended = state.Pending;
  state.Pending = Waiting::Nothing;
  if (ended == Waiting::ForByte) {
    state.ReadAheadHeld = done && got == 1;
    if (done && got == 0) {
      // A read that does not wait (the driver ignored the time-outs): on it
      // the waits would spin.
      state.WaitWay = Way::Ticks;
      Note(port,
           "wait for input: the ticks alone, as the one-byte read ended at once without a "
           "byte");
    }
  } else if (state.InputEvents == 0 && (done || error == ERROR_OPERATION_ABORTED)) {
    // Nobody cancelled it, and no event ended it: the driver gave up. (An
    // unplugged adapter ends it with an error of its own.)
    WaitByReadingFromNowOn(
        port, done ? "ended at once without an event" : "was aborted at once without an event");
  }
}

// Gives back a pending wait; what a read took stays held.
void CancelInputWait(TSerial& port) {
  SerialPlatformState& state = *port.PlatformState();
  if (state.Pending == Waiting::Nothing) return;
  const HANDLE handle = AsHandle(port.Handle);
  state.Driver->CancelIoEx(handle, &state.InputWait);
  // The driver sets the event once it has given the wait back (at once, or
  // earlier: then there was nothing to cancel).
  WaitForSingleObject(state.InputEvent, kCancelMilliseconds);
  const bool byte = state.Pending == Waiting::ForByte;
  DWORD got = 0;
  if (byte && state.Driver->GetOverlappedResult(handle, &state.InputWait, &got, FALSE) != 0 &&
      got == 1) {
    state.ReadAheadHeld = true;
  }
  state.Pending = Waiting::Nothing;
}

// The bytes in the driver's queue; false when the line is gone.
bool QueuedBytes(TSerial& port, std::size_t& queued) {
  DWORD errors = 0;
  COMSTAT status{};
  // Also clears a pending line error, so reception goes on after it. It
  // fails once the adapter has been unplugged: that line will not answer.
  if (port.PlatformState()->Driver->ClearCommError(AsHandle(port.Handle), &errors, &status) == 0)
    return false;
  queued = status.cbInQue;
  return true;
}

}  // namespace

int TSerial::PollFd() {
  SerialPlatformState& state = *platform_;
  if (!Ready || state.InputEvent == nullptr) return -1;
  const HANDLE port = AsHandle(Handle);
  SettleInputWait(*this);
  if (state.WaitWay == Way::Ticks) return -1;
  const int event = HandleToLong(state.InputEvent);
  if (state.Pending != Waiting::Nothing) return event;
  if (state.ReadAheadHeld) {
    SetEvent(state.InputEvent);  // a byte is there for Read
    return event;
  }
  // The last wait has ended, and the link has read the port since: a new
  // one. Starting it unsets the event.
  state.InputWait = OVERLAPPED{};
  state.InputWait.hEvent = state.InputEvent;
  state.InputEvents = 0;
  BOOL ended;
  if (state.WaitWay == Way::OneByteRead) {
    state.Pending = Waiting::ForByte;
    ended = state.Driver->ReadFile(port, &state.ReadAhead, 1, &state.InputWait);
  } else {
    state.Pending = Waiting::ForEvents;
    ended = state.Driver->WaitCommEvent(port, &state.InputEvents, &state.InputWait);
  }
  if (ended != 0) {
    SettleInputWait(*this);
    SetEvent(state.InputEvent);  // ended at once: input is there already
    return event;
  }
  const DWORD error = GetLastError();
  if (error == ERROR_IO_PENDING) return event;
  state.Pending = Waiting::Nothing;
  if (state.WaitWay == Way::Events && error == ERROR_OPERATION_ABORTED) {
    // Refused as aborted before it began: a driver that gives every wait up
    // (an unplugged adapter's refuses with an error of its own).
    WaitByReadingFromNowOn(*this, "was refused as aborted");
    return PollFd();
  }
  // The port refuses to wait (an unplugged adapter does): wait for the tick,
  // and let the next read find out what became of the line.
  if (!state.RefusalNoted) {
    state.RefusalNoted = true;
    Note(*this,
         "wait for input: the ticks alone, as the port refused to wait: " + ErrorWords(error));
  }
  return -1;
}

TSerial::TSerial() : platform_(std::make_unique<SerialPlatformState>()) {
  platform_->InputEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  platform_->TransferEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

// A wait still pending must be given back before its block goes away.
TSerial::~TSerial() {
  Close();
  if (platform_->InputEvent != nullptr) CloseHandle(platform_->InputEvent);
  if (platform_->TransferEvent != nullptr) CloseHandle(platform_->TransferEvent);
}

namespace serial_system {

Opened OpenDevice(TSerial& port, const std::string& wanted) {
  SerialPlatformState& state = *port.PlatformState();
  state.InQueueInUse = state.InQueueSize;
  const std::string name = InDeviceNamespace(wanted);
  const HANDLE h = state.Driver->Open(name.c_str(), FILE_FLAG_OVERLAPPED);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return {0, static_cast<int>(error), OpenFailureOf(error, name)};
  }
  // Only a wish to the driver; some drivers (and Wine) ignore it.
  state.Driver->SetupComm(h, static_cast<DWORD>(state.InQueueSize),
                          static_cast<DWORD>(state.OutQueueSize));
  return {reinterpret_cast<std::intptr_t>(h), 0, OpenFailure::None};
}

bool ApplySettings(TSerial& port) {
  port.PlatformState()->DcbFlags = FlagsWordOf(BuildDcb(port));
  if (port.Handle == 0 || !ApplyDcb(port)) return false;
  const HANDLE h = AsHandle(port.Handle);
  CommDriver& driver = *port.PlatformState()->Driver;
  if (driver.SetCommMask(h, kReplyEndEvents) != 0) {
    Note(port, "wait for input: WaitCommEvent, ended by the CR of a reply (EV_RXFLAG)");
  } else {
    const DWORD refused = GetLastError();
    driver.SetCommMask(h, kAnyByteEvents);
    Note(port,
         "wait for input: WaitCommEvent, ended by every byte (EV_RXCHAR), as the driver "
         "refused the CR's event (EV_RXFLAG): " +
             ErrorWords(refused));
  }
  return true;
}

bool SetModemLine(TSerial& port, ModemLine line, bool on) {
  const std::uint32_t bit = line == ModemLine::Dtr ? kDtrControlEnable : kRtsControlEnable;
  std::uint32_t& flags = port.PlatformState()->DcbFlags;
  flags = on ? (flags | bit) : (flags & ~bit);
  return ApplyDcb(port);
}

void CloseDevice(TSerial& port) {
  SerialPlatformState& state = *port.PlatformState();
  CancelInputWait(port);
  // Nothing of this connection is handed to the next one.
  state.ReadAheadHeld = false;
  state.WaitWay = Way::Events;
  state.RefusalNoted = false;
  state.Driver->Close(AsHandle(port.Handle));
}

}  // namespace serial_system

bool TSerial::Write(const void* buffer, std::size_t count) {
  if (Handle == 0) return false;
  // Done before the next wait begins: the request is on its way.
  CommDriver& driver = *platform_->Driver;
  OVERLAPPED transfer{};
  transfer.hEvent = platform_->TransferEvent;
  DWORD written = 0;
  const BOOL started =
      driver.WriteFile(AsHandle(Handle), buffer, static_cast<DWORD>(count), &transfer);
  return FinishTransfer(driver, AsHandle(Handle), started, transfer, written) && written == count;
}

std::size_t TSerial::Read(void* buffer, std::size_t count) {
  if (!Ready || count == 0) return 0;
  SerialPlatformState& state = *platform_;
  const HANDLE port = AsHandle(Handle);
  SettleInputWait(*this);
  // Only what is queued: a read of more could wait for bytes that never come.
  std::size_t queued = 0;
  if (!QueuedBytes(*this, queued)) lineLost_ = true;
  // A one-byte read still pending would take a later byte ahead of these;
  // while nothing is queued it may go on waiting.
  if (queued > 0 && state.Pending == Waiting::ForByte) {
    CancelInputWait(*this);
    if (!QueuedBytes(*this, queued)) lineLost_ = true;
  }
  auto* bytes = static_cast<std::uint8_t*>(buffer);
  std::size_t out = 0;
  if (state.ReadAheadHeld) {
    bytes[out++] = state.ReadAhead;
    state.ReadAheadHeld = false;
  }
  const std::size_t wanted = queued < count - out ? queued : count - out;
  if (wanted == 0) return out;
  OVERLAPPED transfer{};
  transfer.hEvent = state.TransferEvent;
  DWORD got = 0;
  const BOOL started =
      state.Driver->ReadFile(port, bytes + out, static_cast<DWORD>(wanted), &transfer);
  return out + (FinishTransfer(*state.Driver, port, started, transfer, got) ? got : 0);
}

// Read hands out a reply without its CR already.
std::size_t TSerial::ReadArrived(void* buffer, std::size_t count) { return Read(buffer, count); }

std::size_t TSerial::BytesWaiting() {
  if (!Ready) return 0;
  SerialPlatformState& state = *platform_;
  SettleInputWait(*this);
  std::size_t queued = 0;
  if (!QueuedBytes(*this, queued)) {
    lineLost_ = true;
    return 0;
  }
  return queued + (state.ReadAheadHeld ? 1 : 0);
}

}  // namespace q470
