// The state and operations of the main window that are not the window
// itself: the device link, the fetched data, the program folder, and the
// rule that only one job runs at a time. Both front ends hold one.
#pragma once

#include <string>

#include "device/link.h"
#include "fetch/fetch_state.h"
#include "shell/host.h"
#include "shell/user_folders.h"

namespace q470 {

class AppCore {
 public:
  AppCore(Host& host, PortFinder findPort, std::string programFolder);

  Host& host;
  DeviceLink Link;
  FetchState Fetch;
  std::string ProgramFolder;  // ends in a path separator
  int CommandLineJob = 0;     // 0 none, 1 fetch, 2 send, 3 unsupported

  // The link's part of every 100 ms tick.
  void Timer1Timer() { Link.Tick(); }

  // Start a job unless one is running; false when the start was ignored.
  bool RunFetch(const std::string& fileName, int itemIndex);
  bool RunSend(const std::string& fileName, int itemIndex);
  bool JobRunning() const { return jobRunning_; }

  // Where the fetch writes the device's ZIV identification: the program's
  // folder, or the per-user data folder when that is not writable.
  std::string ZividPath() const;

 private:
  bool jobRunning_ = false;
};


}  // namespace q470
