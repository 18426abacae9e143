// Waiting for the KT470 to be plugged in: a job started with a wait looks
// for the device's port until it is there or the time is up, woken by the
// system as a device appears (device_watch.h), never by looking again and
// again. The wait runs through the Host's event processing, so the window
// stays alive and its close ends the wait.
#pragma once

#include <chrono>
#include <string>

#include "device/device_watch.h"
#include "device/port_lookup.h"

namespace q470 {

class Host;

// The status while the port is waited for.
extern const char kWaitingForDevice[];

class PortWait {
 public:
  // `deviceFolder`: where the node of a terminal the lookup finds appears
  // (tests give a folder of their own).
  explicit PortWait(Host& host, std::string deviceFolder = kDeviceFolder);

  // How long a lookup waits for its port; zero: not at all.
  std::chrono::seconds Limit{0};

  // The port `find` gives, once it is there: at once when it is, else when
  // it appears, when Limit has passed or Stop was called (then the last
  // lookup, whose port is not there). A port that appears without access
  // for this user is given the moment udev needs to set its permissions.
  PortLookup Find(const PortFinder& find);
  // Ends a wait under way as if its time had run out (the window closes).
  void Stop() { stopped_ = true; }
  // A line for the trace about the last Find's wait ("waited 2.4 s for
  // /dev/ttyUSB0"); empty when it found the port at once.
  const std::string& WaitNote() const { return waitNote_; }

 private:
  Host& host_;
  std::string deviceFolder_;
  bool stopped_ = false;
  std::string waitNote_;
};

// The device TSerial opens for `lookup`; empty when the lookup found none.
std::string DeviceOf(const PortLookup& lookup);

}  // namespace q470
