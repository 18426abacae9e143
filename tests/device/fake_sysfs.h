// A sysfs tree with just what the adapter lookup reads, for the tests of
// the lookup and of what the user is told when it finds no port.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_folder.h"

namespace q470::test {

namespace fs = std::filesystem;

// A sysfs tree with just what the lookup reads: USB devices with their ids,
// their interfaces, and the terminals linked from class/tty.
class FakeSysfs {
 public:
  FakeSysfs() : root_(folder_.Root()) {
    fs::create_directories(root_ / "class" / "tty");
    fs::create_directories(root_ / "bus" / "usb" / "devices");
    // A virtual console: a terminal without a device.
    fs::create_directories(root_ / "devices" / "virtual" / "tty" / "tty0");
    fs::create_directory_symlink("../../devices/virtual/tty/tty0",
                                 root_ / "class" / "tty" / "tty0");
  }

  std::string Root() const { return root_.string(); }

  // A USB device as the kernel lists it (ids in lower case, serial as set).
  void AddUsbDevice(const std::string& name, const std::string& vendor, const std::string& product,
                    const std::string& serial) {
    const fs::path dir = UsbPath(name);
    fs::create_directories(dir / (name + ":1.0"));
    std::ofstream(dir / "idVendor") << vendor << "\n";
    std::ofstream(dir / "idProduct") << product << "\n";
    std::ofstream(dir / "serial") << serial << "\n";
    fs::create_directory_symlink("../../../devices/pci0000:00/usb1/" + name,
                                 root_ / "bus" / "usb" / "devices" / name);
  }

  // A terminal made by a USB serial driver (cp210x: the terminal's device is
  // the driver's port below the interface).
  void AddUsbSerialTty(const std::string& usbName, const std::string& tty) {
    const fs::path port = UsbPath(usbName) / (usbName + ":1.0") / tty;
    fs::create_directories(port / "tty" / tty);
    fs::create_directory_symlink("../../../" + tty, port / "tty" / tty / "device");
    fs::create_directory_symlink(fs::relative(port / "tty" / tty, root_ / "class" / "tty"),
                                 root_ / "class" / "tty" / tty);
  }

  // A terminal made by cdc-acm: its device is the interface itself.
  void AddAcmTty(const std::string& usbName, const std::string& tty) {
    const fs::path iface = UsbPath(usbName) / (usbName + ":1.0");
    fs::create_directories(iface / "tty" / tty);
    fs::create_directory_symlink("../../../" + usbName + ":1.0", iface / "tty" / tty / "device");
    fs::create_directory_symlink(fs::relative(iface / "tty" / tty, root_ / "class" / "tty"),
                                 root_ / "class" / "tty" / tty);
  }

 private:
  fs::path UsbPath(const std::string& name) const {
    return root_ / "devices" / "pci0000:00" / "usb1" / name;
  }
  TempFolder folder_{"sysfs"};
  fs::path root_;
};

}  // namespace q470::test
