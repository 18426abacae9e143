// Finding the serial port of the KT470's USB adapter (vendor 10C4, product
// 830F, instance 0001). One implementation file per platform.
#pragma once

#include <functional>
#include <string>

namespace q470 {

// Where the port came from, for telling the user which path was wrong.
enum class PortSource { Lookup, Option, Variable };

struct PortLookup {
  int Number = 0;          // port number 1..99, 0 = adapter not known
  std::string DevicePath;  // what TSerial opens; empty = the node of Number
  // The adapter is known but has no port: on Linux the USB device is plugged
  // in and no driver made a terminal of it; on Windows the adapter has a
  // device key (kept after unplugging) without a port name.
  bool AdapterWithoutTty = false;
  PortSource Source = PortSource::Lookup;
};

// The platform lookup (sysfs on Linux, the registry on Windows).
PortLookup FindDevicePort(const std::string& vendorId, const std::string& productId,
                          const std::string& instance);

// The same lookup under another sysfs root ("/sys" for FindDevicePort), so
// tests can hand it a fake tree.
PortLookup FindDevicePortIn(const std::string& sysfsRoot, const std::string& vendorId,
                            const std::string& productId, const std::string& instance);

// The port number shown for a device path (in "...Schnittstelle COM<n>"):
// one more than the number a terminal's name ends in (/dev/ttyUSB0 is 1, as
// TSerial::DeviceNameFor maps them; /dev/pts/3 is 4), at most 99; 1 for any
// other name. Links are followed first.
int PortNumberForDevicePath(const std::string& devicePath);

// What every OpenLink asks: a device path given by the user (--port, or the
// environment variable KT470_PORT) replaces the lookup.
using PortFinder = std::function<PortLookup()>;
PortFinder DefaultPortFinder(const std::string& overridePath);

}  // namespace q470
