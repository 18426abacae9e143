// Windows' names of serial ports as the user writes them ("COM9") and as
// CreateFile needs them beyond COM9 ("\\.\COM12", the device namespace).
// Plain text work: the Linux build shows such names in messages too.
#pragma once

#include <string>

namespace q470 {

inline constexpr char kDeviceNamespace[] = "\\\\.\\";

// "COM" in any case, and something after it.
inline bool StartsWithCom(const std::string& name) {
  return name.size() > 3 && (name[0] == 'C' || name[0] == 'c') &&
         (name[1] == 'O' || name[1] == 'o') && (name[2] == 'M' || name[2] == 'm');
}

// "\\.\COM9" as the user knows it: "COM9".
inline std::string WithoutDeviceNamespace(const std::string& device) {
  const std::string prefix = kDeviceNamespace;
  return device.rfind(prefix, 0) == 0 ? device.substr(prefix.size()) : device;
}

}  // namespace q470
