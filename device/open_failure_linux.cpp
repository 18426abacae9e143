// Who holds a port, how to get permission for one, and what to do when no
// driver made a port of the adapter, on Linux.
//
// The holder is found as fuser finds it: every /proc/<pid>/fd/<n> is a link
// to an open file, and the one that is the device names its process. Only
// root sees the open files of other users' processes; for the others the
// holder stays unknown.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "device/open_failure.h"

namespace q470 {

namespace fs = std::filesystem;

namespace {

bool IsProcessId(const std::string& name) {
  return !name.empty() && name.size() <= 9 &&
         name.find_first_not_of("0123456789") == std::string::npos;
}

// std::filesystem::equivalent may refuse to compare character devices, so
// the device and inode numbers are compared here.
bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool HasOpen(const fs::path& process, const struct stat& device) {
  std::error_code ec;
  for (fs::directory_iterator fd(process / "fd", ec), end; !ec && fd != end; fd.increment(ec)) {
    struct stat open {};
    // Sockets and pipes are no device; a process that has just ended has none.
    if (::stat(fd->path().c_str(), &open) == 0 && SameFile(open, device)) return true;
  }
  return false;
}

std::string ProgramOf(const fs::path& process) {
  std::ifstream in(process / "comm");
  std::string name;
  std::getline(in, name);
  return name;
}

}  // namespace

std::optional<PortHolder> FindPortHolderIn(const std::string& procRoot, const std::string& device) {
  std::optional<PortHolder> holder;
  struct stat wanted {};
  if (::stat(device.c_str(), &wanted) != 0) return holder;
  std::error_code ec;
  for (fs::directory_iterator entry(procRoot, ec), end; !ec && entry != end; entry.increment(ec)) {
    const std::string name = entry->path().filename().string();
    if (!IsProcessId(name)) continue;
    const int pid = std::stoi(name);
    if (holder && holder->ProcessId < pid) continue;
    if (HasOpen(entry->path(), wanted)) holder = PortHolder{pid, ProgramOf(entry->path())};
  }
  return holder;
}

std::optional<PortHolder> FindPortHolder(const std::string& device) {
  return FindPortHolderIn("/proc", device);
}

std::string PermissionFix() {
  return "Abhilfe: die udev-Regel aus dem Paket oder aus packaging/udev/ installieren, oder "
         "„sudo usermod -aG dialout $USER“ ausführen und neu anmelden.";
}

// The kernel's cp210x driver does not list the adapter's product id; the
// package's udev rule teaches it the id when the adapter is plugged in.
std::string MissingDriverReason() {
  return "Das KT470 ist angeschlossen, aber der Treiber kennt es nicht. Abhilfe: das Paket "
         "quillon470 installieren (es bringt die udev-Regel mit), dann den USB-Adapter aus- und "
         "wieder einstecken oder „sudo udevadm trigger --action=add --subsystem-match=usb "
         "--attr-match=idVendor=10c4“ ausführen.";
}

}  // namespace q470
