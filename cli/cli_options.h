// The options of quillon470-cli in front of (or among) the parameters that
// the window's command line takes as well.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace q470 {

struct CliOptions {
  std::string PortPath;      // --port PATH: the device, instead of the lookup
  std::string TracePath;     // --trace FILE: every byte on the line
  bool NoArchive = false;    // --no-archive: the fetch keeps no image
  bool Full = false;         // --full: the fetch reads every record from the device
  bool ArchiveList = false;  // --archive-list: list the archived images
  std::string FromArchive;   // --from-archive IMAGE|latest: the file from an image

  // --wait SEKUNDEN: how long the job waits for the device to be plugged in
  std::chrono::seconds PortWait{0};

  bool Help = false;
  bool Version = false;
  std::string Error;                    // an unknown option or one without its argument
  std::vector<std::string> Parameters;  // "/E3", file names, ...
};

// Options may stand anywhere; "--" makes every later argument a parameter.
CliOptions ParseCliOptions(const std::vector<std::string>& args);

extern const char kCliUsage[];

}  // namespace q470
