// What TSerial keeps on Windows only, beside the handle: the flags word of
// the device control block and the sizes of the driver's queues.
#pragma once

#include <cstdint>

#include "device/serial.h"

namespace q470 {

struct SerialPlatformState {
  std::int32_t InQueueSize = 2048;
  std::int32_t OutQueueSize = 2048;
  // The input queue size asked for by the last Open, for the XON/XOFF limits.
  std::int32_t InQueueInUse = 0;
  // The flags word as Configure built it and SetDtr/SetRts changed it
  // (0x0001 after Configure with the defaults, 0x1011 with DTR and RTS on).
  std::uint32_t DcbFlags = 0;
};

// The Windows state of `port`.
inline SerialPlatformState& Win32StateOf(TSerial& port) { return *port.PlatformState(); }

}  // namespace q470
