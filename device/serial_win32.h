// What TSerial keeps on Windows only, beside the handle: the flags word of
// the device control block, the sizes of the driver's queues, and the
// overlapped wait for input.
#pragma once

#include <windows.h>

#include <cstdint>

#include "device/comm_driver_win32.h"
#include "device/serial.h"

namespace q470 {

struct SerialPlatformState {
  // Windows itself, unless a test stands in a driver of its own before Open.
  CommDriver* Driver = &SystemCommDriver();
  std::int32_t InQueueSize = 2048;
  std::int32_t OutQueueSize = 2048;
  // The input queue size asked for by the last Open, for the XON/XOFF limits.
  std::int32_t InQueueInUse = 0;
  // The flags word as Configure built it and SetDtr/SetRts changed it
  // (0x0001 after Configure with the defaults, 0x1011 with DTR and RTS on).
  std::uint32_t DcbFlags = 0;

  // The port is opened for overlapped I/O. While a wait for input is
  // pending, InputEvent is set when it ends. TransferEvent serves the reads
  // and writes, one at a time, each finished before it returns. Both events
  // are made with the TSerial and live as long as it does.
  HANDLE InputEvent = nullptr;
  HANDLE TransferEvent = nullptr;
  OVERLAPPED InputWait{};
  enum class Waiting { Nothing, ForEvents, ForByte } Pending = Waiting::Nothing;
  DWORD InputEvents = 0;  // what ended a wait for events
  // How this connection waits for input. A driver that ends every wait for
  // events at once, aborted and without an event (Wine's on a
  // pseudo-terminal), is waited on with a pending one-byte read instead;
  // the byte it took waits here for Read. One whose read does not wait
  // either leaves the ticks alone.
  enum class Way { Events, OneByteRead, Ticks } WaitWay = Way::Events;
  std::uint8_t ReadAhead = 0;
  bool ReadAheadHeld = false;
  // The trace has been told that this connection's port refuses to wait.
  bool RefusalNoted = false;
};

// The Windows state of `port`.
inline SerialPlatformState& Win32StateOf(TSerial& port) { return *port.PlatformState(); }

}  // namespace q470
