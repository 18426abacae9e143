// Finding the KT470's USB adapter on Linux, through sysfs.
//
// Every terminal in <root>/class/tty links to its device; walking up from
// there reaches the USB device that carries idVendor, idProduct and serial.
// The adapter is also looked for among the USB devices themselves
// (<root>/bus/usb/devices), so that "plugged in, but no driver made a
// terminal of it" can be told apart from "not there at all".

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <vector>

#include "device/port_lookup.h"

namespace q470 {

namespace fs = std::filesystem;

namespace {

std::string ReadAttribute(const fs::path& file) {
  std::ifstream in(file);
  std::string value;
  std::getline(in, value);
  while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back()))) {
    value.pop_back();
  }
  return value;
}

bool SameId(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

struct AdapterId {
  const std::string& vendor;
  const std::string& product;
  const std::string& serial;

  bool Matches(const fs::path& usbDevice) const {
    return SameId(ReadAttribute(usbDevice / "idVendor"), vendor) &&
           SameId(ReadAttribute(usbDevice / "idProduct"), product) &&
           ReadAttribute(usbDevice / "serial") == serial;
  }
};

// The USB device above a device directory: the nearest one that has an
// idVendor. Empty when there is none below `root`.
fs::path UsbDeviceAbove(fs::path dir, const fs::path& root) {
  std::error_code ec;
  for (; !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
    if (dir == root) break;
    if (fs::exists(dir / "idVendor", ec)) return dir;
  }
  return {};
}

// The number a terminal's name ends in; names without one sort last.
long TrailingNumber(const std::string& name) {
  std::size_t start = name.size();
  while (start > 0 && std::isdigit(static_cast<unsigned char>(name[start - 1]))) --start;
  if (start == name.size() || name.size() - start > 6) return 1000000;
  return std::stol(name.substr(start));
}

std::vector<std::string> TerminalsOf(const fs::path& root, const AdapterId& id) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(root / "class" / "tty", ec)) {
    const fs::path device = fs::canonical(entry.path() / "device", ec);
    if (ec) continue;  // virtual terminals have no device
    const fs::path usb = UsbDeviceAbove(device, root);
    if (!usb.empty() && id.Matches(usb)) names.push_back(entry.path().filename().string());
  }
  // Two adapters of the same kind: the lower terminal number wins, so the
  // choice does not depend on the order of the directory.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const long na = TrailingNumber(a), nb = TrailingNumber(b);
    return na != nb ? na < nb : a < b;
  });
  return names;
}

bool AdapterPresent(const fs::path& root, const AdapterId& id) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(root / "bus" / "usb" / "devices", ec)) {
    const fs::path device = fs::canonical(entry.path(), ec);
    if (!ec && id.Matches(device)) return true;
  }
  return false;
}

}  // namespace

PortLookup FindDevicePortIn(const std::string& sysfsRoot, const std::string& vendorId,
                            const std::string& productId, const std::string& instance) {
  PortLookup result;
  std::error_code ec;
  const fs::path root = fs::canonical(sysfsRoot, ec);
  if (ec) return result;
  const AdapterId id{vendorId, productId, instance};

  try {
    const std::vector<std::string> terminals = TerminalsOf(root, id);
    if (!terminals.empty()) {
      result.DevicePath = "/dev/" + terminals.front();
      result.Number = PortNumberForDevicePath(result.DevicePath);
      return result;
    }
    result.AdapterWithoutTty = AdapterPresent(root, id);
  } catch (const fs::filesystem_error&) {
    // A device that vanishes while its directory is read: not found.
    return PortLookup{};
  }
  return result;
}

PortLookup FindDevicePort(const std::string& vendorId, const std::string& productId,
                          const std::string& instance) {
  return FindDevicePortIn("/sys", vendorId, productId, instance);
}

}  // namespace q470
