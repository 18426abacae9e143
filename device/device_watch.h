// Noticing that a serial port appears, without looking again and again:
// on Linux inotify on the folders where its node or link would appear, on
// Windows the registry's notifications about USB devices and serial ports
// (and WM_DEVICECHANGE, which the window passes on). One implementation file
// per platform.
#pragma once

#include <chrono>
#include <memory>
#include <string>

namespace q470 {

// Whether a port (as TSerial opens it) is there to be opened.
enum class PortPresence {
  Missing,   // no such device (yet)
  NoAccess,  // there, but this user may not open it (yet: udev sets the
             // permissions a moment after the node appears)
  There,
};
PortPresence PresenceOf(const std::string& device);

// Where the node of a terminal that the lookup finds appears ("/dev" on
// Linux; unused on Windows, where the registry is watched).
extern const char kDeviceFolder[];

class DeviceWatch {
 public:
  DeviceWatch();
  ~DeviceWatch();
  DeviceWatch(const DeviceWatch&) = delete;
  DeviceWatch& operator=(const DeviceWatch&) = delete;

  // Also watches for `path` to appear (its folder, or the nearest one above
  // it that exists; the target of a link that names nothing yet).
  void Follow(const std::string& path);
  // What Host::ProcessMessagesFor waits on: a descriptor that turns readable
  // (Linux) or an event handle that is set (Windows); -1 when the system
  // gave none, and only the look every RecheckEvery remains.
  int WaitHandle() const;
  // True once something may have appeared since the last call, which takes
  // the news: the caller then looks again.
  bool Changed();
  // How long a wait may go without looking again although no news came: for
  // what the system does not announce (on Windows a named port, 0.3 s).
  std::chrono::milliseconds RecheckEvery() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The window's WM_DEVICECHANGE: a device came or went, every watch looks
// again. Nothing on Linux, where the watch sees it by itself.
void NoteDeviceChange();

}  // namespace q470
