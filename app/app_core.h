// What a job needs besides its file: the device link, the fetched data, the
// program folder, the archive, and the rule that only one job runs at a
// time. The window logic (formlogic/) holds one, so does the CLI.
#pragma once

#include <optional>
#include <string>

#include "app/folder_archive.h"
#include "app/job.h"
#include "base/host.h"
#include "base/outcome.h"
#include "device/link.h"
#include "device/port_wait.h"
#include "export/device_image.h"
#include "export/file_type.h"
#include "fetch/fetch_job.h"

namespace q470 {

class AppCore {
 public:
  AppCore(Host& host, PortFinder findPort, std::string programFolder);

  Host& host;
  // How long a job waits for the device to be plugged in (--wait), and the
  // end of that wait when the window closes. Every OpenLink looks through it.
  PortWait DeviceWait;
  DeviceLink Link;
  std::string ProgramFolder;  // ends in a path separator
  // Every fetch that reads the device to the end keeps its image in the
  // archive (app/archive.h), unless switched off.
  bool ArchiveEnabled = true;

  // The link's part of every 100 ms tick.
  void OnTick() { Link.Tick(); }

  // Run a job unless one is running: how it ended, or nothing when the
  // start was ignored. `unattended`: a send the command line started, which
  // refuses a file that is no ZIV file instead of clearing the device.
  std::optional<Outcome> RunFetch(const std::string& fileName, FileType type,
                                  FetchReading reading = FetchReading::MayRepeat);
  std::optional<Outcome> RunSend(const std::string& fileName, FileType type, bool unattended);
  // The transfer file made again from the archived image `image` (its
  // path), byte for byte as --from-archive makes it; the device is not
  // asked and ZIVID.txt is not written.
  std::optional<Outcome> RunFromArchive(const std::string& image, FileType type,
                                        const std::string& fileName);
  bool JobRunning() const { return jobRunning_; }

  // Where the fetch writes the device's ZIV identification: the program's
  // folder, or the per-user data folder when the program runs installed;
  // no path when there is neither, and then the name messages give it.
  ZividPlace ZividFile() const;

 private:
  ImageArchive* Archive() { return ArchiveEnabled ? &archive_ : nullptr; }

  FolderArchive archive_;
  bool jobRunning_ = false;
};

}  // namespace q470
