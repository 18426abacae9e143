#include "device/port_wait.h"

#include <algorithm>

#include "base/host.h"
#include "device/serial.h"

namespace q470 {

namespace {

using Clock = std::chrono::steady_clock;

// How long a port that appeared may stay closed to this user: udev sets
// its group and access a moment after the kernel made the node. A port
// that stays closed longer is left to the open, which says why.
constexpr std::chrono::seconds kPermissionsSettle{3};

PortPresence PresenceOfPort(const PortLookup& lookup) {
  return lookup.Number == 0 ? PortPresence::Missing : PresenceOf(DeviceOf(lookup));
}

std::chrono::milliseconds Until(Clock::time_point when) {
  return std::max(std::chrono::milliseconds(0),
                  std::chrono::ceil<std::chrono::milliseconds>(when - Clock::now()));
}

}  // namespace

const char kWaitingForDevice[] = "Warte auf KT470 …";

std::string DeviceOf(const PortLookup& lookup) {
  if (!lookup.DevicePath.empty()) return lookup.DevicePath;
  return lookup.Number != 0 ? TSerial::DeviceNameFor(lookup.Number) : std::string();
}

PortWait::PortWait(Host& host, std::string deviceFolder)
    : host_(host), deviceFolder_(std::move(deviceFolder)) {}

PortLookup PortWait::Find(const PortFinder& findPort) {
  const auto find = [&findPort] { return findPort ? findPort() : PortLookup{}; };
  stopped_ = false;
  waitNote_.clear();
  PortLookup lookup = find();
  if (Limit.count() <= 0 || PresenceOfPort(lookup) == PortPresence::There) return lookup;

  const Clock::time_point started = Clock::now();
  const Clock::time_point deadline = started + Limit;
  // Said in the trace however the wait ends.
  const auto noteWait = [&](const char* end) {
    const auto tenths =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count() / 100;
    const std::string device = DeviceOf(lookup);
    waitNote_ = "waited " + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) +
                " s for " + (device.empty() ? std::string("the port") : device) + end;
  };
  host_.SetWaitStatus(kWaitingForDevice);
  DeviceWatch watch;
  // When the wait ends without the port: at the deadline, or sooner once a
  // port without access has had its moment for udev.
  Clock::time_point giveUp = deadline;
  for (;;) {
    // Watched before the look, so that nothing appears unseen in between.
    const std::string device = DeviceOf(lookup);
    watch.Follow(device.empty() ? deviceFolder_ : device);
    lookup = find();
    const PortPresence presence = PresenceOfPort(lookup);
    const Clock::time_point now = Clock::now();
    if (presence == PortPresence::There) {
      noteWait("");
      return lookup;
    }
    if (presence != PortPresence::NoAccess) {
      giveUp = deadline;
    } else if (giveUp == deadline) {
      giveUp = std::min(deadline, now + kPermissionsSettle);
    }
    if (stopped_ || now >= giveUp) break;

    const Clock::time_point lookAgain = std::min(giveUp, now + watch.RecheckEvery());
    do {
      host_.ProcessMessagesFor(watch.WaitHandle(), Until(lookAgain));
    } while (!stopped_ && !watch.Changed() && Clock::now() < lookAgain);
  }
  // The job goes on to the open, which shows why there is no port.
  noteWait(stopped_                                           ? ", stopped"
           : PresenceOfPort(lookup) == PortPresence::NoAccess ? ", which stayed closed to this user"
                                                              : ", which did not appear");
  host_.SetStatus("Fehler");
  return lookup;
}

}  // namespace q470
