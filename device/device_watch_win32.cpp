// Noticing a port appear on Windows. Plugging in the adapter writes its
// device key under Enum\USB (the "PortName" the lookup reads, the first
// time) and its port into HARDWARE\DEVICEMAP\SERIALCOMM (every time): the
// registry's change notifications on both set one event, and so does the
// window's WM_DEVICECHANGE (NoteDeviceChange). A named port that only a
// driver's own namespace shows (as Wine's COM ports) is found by a look
// every RecheckEvery.
#include <windows.h>

#include <array>

#include "device/com_names.h"
#include "device/device_watch.h"

namespace q470 {

namespace {

// Each list from the key watched to the nearest one above it that always
// exists (a system that never saw a USB serial port may lack the first).
constexpr std::array<const char*, 3> kUsbDevices = {"SYSTEM\\CurrentControlSet\\Enum\\USB",
                                                    "SYSTEM\\CurrentControlSet\\Enum",
                                                    "SYSTEM\\CurrentControlSet"};
constexpr std::array<const char*, 3> kSerialPorts = {"HARDWARE\\DEVICEMAP\\SERIALCOMM",
                                                     "HARDWARE\\DEVICEMAP", "HARDWARE"};

constexpr DWORD kChanges = REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET;

// One event for the whole program: there is one job, so one wait, at a
// time, and WM_DEVICECHANGE reaches it without knowing the watch. Made
// once, and never closed.
HANDLE DeviceChangedEvent() {
  static const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  return event;
}

// Opens the first key of `keys` that exists, with its change notification
// set to signal `event`; null when none could be watched.
template <std::size_t N>
HKEY WatchFirstKey(const std::array<const char*, N>& keys, HANDLE event) {
  for (const char* path : keys) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_NOTIFY, &key) != ERROR_SUCCESS) continue;
    if (RegNotifyChangeKeyValue(key, TRUE, kChanges, event, TRUE) == ERROR_SUCCESS) return key;
    RegCloseKey(key);
  }
  return nullptr;
}

}  // namespace

const char kDeviceFolder[] = "";

// A COM port is there while its name is in the device namespace: the
// driver makes the name as the adapter starts and removes it as it goes.
// The registry's "PortName" stays after unplugging and says nothing. A port
// of a driver that makes no such name (Wine's, which are links of its own)
// is asked for without access, which reaches no device that is not there.
PortPresence PresenceOf(const std::string& device) {
  const std::string name = WithoutDeviceNamespace(device);
  // Any other kind of device name: the open tells.
  if (!StartsWithCom(name)) return PortPresence::There;
  char target[512];
  if (QueryDosDeviceA(name.c_str(), target, sizeof target) != 0 ||
      GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
    return PortPresence::There;
  }
  const HANDLE port =
      CreateFileA((kDeviceNamespace + name).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  OPEN_EXISTING, 0, nullptr);
  if (port != INVALID_HANDLE_VALUE) {
    CloseHandle(port);
    return PortPresence::There;
  }
  switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_DEVICE_NOT_CONNECTED: return PortPresence::Missing;
    default: return PortPresence::There;  // busy, say: the open tells
  }
}

struct DeviceWatch::State {
  HANDLE event = nullptr;
  std::array<HKEY, 2> keys{};
  bool portNamed = false;

  // A notification is good for one change, so the keys are opened again
  // for the next, and the look that follows every Arm sees what changed
  // before. Closing a key sets the event as a change would; registering a
  // notification clears it again (the system resets the event of a wait it
  // starts), which would lose a change of the key registered first. So
  // the USB devices' key, where a first plug-in writes keys and then the
  // "PortName" one after the other, is registered last. A lost change of
  // the serial ports' key matters only for a port that has a name, and that
  // one is looked for every RecheckEvery.
  void Arm() {
    Disarm();
    if (event == nullptr) return;
    ResetEvent(event);
    keys[1] = WatchFirstKey(kSerialPorts, event);
    keys[0] = WatchFirstKey(kUsbDevices, event);
  }
  void Disarm() {
    for (HKEY& key : keys) {
      if (key != nullptr) RegCloseKey(key);
      key = nullptr;
    }
  }
};

DeviceWatch::DeviceWatch() : state_(std::make_unique<State>()) {
  state_->event = DeviceChangedEvent();
  state_->Arm();
}

DeviceWatch::~DeviceWatch() { state_->Disarm(); }

// The registry is watched whatever the port's name. A port that has a name
// may appear without a change there (a port of Wine's, say): it is looked
// for every RecheckEvery. Without a name the adapter's key is missing, and
// Windows writes it as the adapter comes.
void DeviceWatch::Follow(const std::string& path) { state_->portNamed = !path.empty(); }

int DeviceWatch::WaitHandle() const {
  return state_->event != nullptr ? HandleToLong(state_->event) : -1;
}

bool DeviceWatch::Changed() {
  if (state_->event == nullptr) return true;
  if (WaitForSingleObject(state_->event, 0) != WAIT_OBJECT_0) return false;
  state_->Arm();
  return true;
}

std::chrono::milliseconds DeviceWatch::RecheckEvery() const {
  return state_->portNamed ? std::chrono::milliseconds(300) : std::chrono::hours(24);
}

void NoteDeviceChange() {
  const HANDLE event = DeviceChangedEvent();
  if (event != nullptr) SetEvent(event);
}

}  // namespace q470
