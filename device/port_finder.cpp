// Where OpenLink finds the device: a path the user gave (--port, or the
// environment variable KT470_PORT) wins over the platform lookup.

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "device/port_lookup.h"
#include "base/scan.h"

namespace q470 {

namespace fs = std::filesystem;

namespace {

constexpr const char* kVendorId = "10C4";
constexpr const char* kProductId = "830F";
constexpr const char* kInstance = "0001";

PortLookup GivenPath(const std::string& path, PortSource source) {
  PortLookup lookup;
  lookup.Number = PortNumberForDevicePath(path);
  lookup.DevicePath = path;
  lookup.Source = source;
  return lookup;
}

}  // namespace

int PortNumberForDevicePath(const std::string& devicePath) {
  // A link such as /dev/kt470 (from the udev rule) names its terminal.
  std::error_code ec;
  const fs::path resolved = fs::canonical(devicePath, ec);
  const fs::path node = ec ? fs::path(devicePath) : resolved;
  const std::string name = node.filename().string();
  // A Windows port given by name ("COM15", "\\.\COM15") is its own number.
  const std::size_t com = UpperCaseDe(devicePath).rfind("COM");
  if (com != std::string::npos && com + 3 < devicePath.size()) {
    const std::int32_t n = TextToInt(devicePath.substr(com + 3));
    if (n >= 1 && n <= 99 &&
        devicePath.find_first_not_of("0123456789", com + 3) == std::string::npos)
      return n;
  }
  const bool numberedNode = name.rfind("tty", 0) == 0 || node.parent_path().filename() == "pts";
  std::size_t start = name.size();
  while (start > 0 && std::isdigit(static_cast<unsigned char>(name[start - 1]))) --start;
  if (!numberedNode || start == name.size()) return 1;
  if (name.size() - start > 2) return 99;  // /dev/ttyUSB123 and beyond
  return std::min(std::stoi(name.substr(start)) + 1, 99);
}

PortFinder DefaultPortFinder(const std::string& overridePath) {
  return [overridePath]() {
    if (!overridePath.empty()) return GivenPath(overridePath, PortSource::Option);
    // Read at every OpenLink: nothing about the port is cached between jobs.
    const char* fromEnvironment = std::getenv("KT470_PORT");
    if (fromEnvironment != nullptr && *fromEnvironment != '\0')
      return GivenPath(fromEnvironment, PortSource::Variable);
    return FindDevicePort(kVendorId, kProductId, kInstance);
  };
}

}  // namespace q470
