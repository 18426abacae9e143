// Finding the serial port of the KT470's USB adapter (vendor 10C4, product
// 830F, instance 0001). One implementation file per platform.
#pragma once

#include <functional>
#include <string>

namespace q470 {

struct PortLookup {
  int Number = 0;            // port number 1..99, 0 = adapter not known
  std::string DevicePath;    // what TSerial opens; empty = the node of Number
  bool AdapterWithoutTty = false;  // USB device seen, but no driver bound
};

// The platform lookup (sysfs on Linux, the registry on Windows).
PortLookup FindDevicePort(const std::string& vendorId, const std::string& productId,
                          const std::string& instance);

// What every OpenLink asks: a device path given by the user (--port, or the
// environment variable KT470_PORT) replaces the lookup.
using PortFinder = std::function<PortLookup()>;
PortFinder DefaultPortFinder(const std::string& overridePath);

}  // namespace q470
