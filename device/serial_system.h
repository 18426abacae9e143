// The calls in which the serial port differs per platform, one file each
// (serial_posix.cpp, serial_win32.cpp); serial.cpp builds TSerial's checks
// and its Open, Configure, SetDtr, SetRts and Close from them. TSerial's
// constructor and destructor are in the platform files, which know
// SerialPlatformState.
#pragma once

#include <cstdint>
#include <string>

#include "device/serial.h"

namespace q470::serial_system {

enum class ModemLine { Dtr, Rts };

struct Opened {
  std::intptr_t Handle = 0;  // 0 when it failed
  int Error = 0;
  OpenFailure Why = OpenFailure::None;
};

// Opens `name` (the port's DevicePath, or DeviceNameFor its number) for
// exclusive use.
Opened OpenDevice(TSerial& port, const std::string& name);
// Applies the port's settings; false when the line did not take them.
bool ApplySettings(TSerial& port);
// A line the device cannot have is no failure.
bool SetModemLine(TSerial& port, ModemLine line, bool on);
void CloseDevice(TSerial& port);

}  // namespace q470::serial_system
