// Finding the KT470's USB adapter on Windows: the COM port that the system
// gave the adapter is the "PortName" value of its device key under
// HKEY_LOCAL_MACHINE. Drivers register it under one of two key forms (the
// composite one of an interface, and the plain one); the composite one is
// asked first. A device key without a port name is an adapter that Windows
// has seen but no driver gave a port.

#include <windows.h>

#include <vector>

#include "device/port_lookup.h"
#include "base/scan.h"

namespace q470 {

namespace {

constexpr const char* kUsbEnum = "SYSTEM\\CurrentControlSet\\Enum\\USB";

enum class Outcome { Value, RegistryError };

// The "PortName" text of the key; empty when the key or the value is missing.
// A value that is not text is a registry error.
Outcome ReadPortName(const std::string& keyPath, std::string& portName) {
  portName.clear();
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, KEY_QUERY_VALUE, &key) !=
      ERROR_SUCCESS) {
    return Outcome::Value;
  }
  Outcome outcome = Outcome::Value;
  DWORD type = 0;
  DWORD size = 0;
  LONG rc = RegQueryValueExA(key, "PortName", nullptr, &type, nullptr, &size);
  if (rc == ERROR_SUCCESS) {
    if (type != REG_SZ && type != REG_EXPAND_SZ) {
      outcome = Outcome::RegistryError;
    } else {
      std::vector<char> data(size + 1, '\0');
      rc = RegQueryValueExA(key, "PortName", nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                            &size);
      if (rc == ERROR_SUCCESS) {
        // The stored text may or may not carry its terminating NUL.
        portName.assign(data.data(), size);
        const std::size_t end = portName.find('\0');
        if (end != std::string::npos) portName.resize(end);
      } else {
        outcome = Outcome::RegistryError;
      }
    }
  } else if (rc != ERROR_FILE_NOT_FOUND) {
    outcome = Outcome::RegistryError;
  }
  RegCloseKey(key);
  return outcome;
}

bool KeyExists(const std::string& keyPath) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, KEY_QUERY_VALUE, &key) !=
      ERROR_SUCCESS) {
    return false;
  }
  RegCloseKey(key);
  return true;
}

// "COM5" gives 5; anything outside 1..99 gives 0. Only the four characters
// after the letters count, so "COM1234" reads as 1234 and is refused.
int PortNumberOf(const std::string& portName) {
  if (portName.size() <= 3) return 0;
  const int number = TextToInt(portName.substr(3, 4));
  return number >= 1 && number <= 99 ? number : 0;
}

}  // namespace

PortLookup FindDevicePort(const std::string& vendorId, const std::string& productId,
                          const std::string& instance) {
  const std::string device = std::string(kUsbEnum) + "\\Vid_" + vendorId + "&Pid_" + productId;
  const std::string deviceKeys[] = {
      device + "&Mi_00\\" + instance + "_00",
      device + "\\" + instance,
  };
  PortLookup lookup;
  for (const std::string& key : deviceKeys) {
    std::string portName;
    // A broken registry entry ends the search: no guessing at the other key.
    if (ReadPortName(key + "\\Device Parameters", portName) == Outcome::RegistryError) break;
    lookup.Number = PortNumberOf(portName);
    if (lookup.Number != 0) return lookup;
  }
  for (const std::string& key : deviceKeys) {
    if (KeyExists(key)) lookup.AdapterWithoutTty = true;
  }
  return lookup;
}

}  // namespace q470
