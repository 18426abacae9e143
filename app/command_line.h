// The command line that office software uses to run one job unattended:
// "/E", "/E1", "/E2", "/E3" fetch, "/S", "/S1", "/S3" send, "/S2" refused,
// "--wait SEKUNDEN" waits that long for the device to be plugged in,
// anything else is the transfer file name. Both front ends use this.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "app/job.h"
#include "base/outcome.h"
#include "export/file_type.h"

namespace q470 {

struct CommandLine {
  Job CommandLineJob = Job::None;
  std::optional<FileType> Type;    // chosen by the last switch that names one
  std::string FileName;            // the last parameter that is no switch, as written
  std::vector<std::string> Infos;  // information boxes, in the order met
  // "--full": a fetch reads every record from the device, none from the
  // archive's newest image.
  bool Full = false;

  // --wait SEKUNDEN: how long the job waits for the device to be plugged in
  std::chrono::seconds PortWait{0};
};

CommandLine ParseCommandLine(const std::vector<std::string>& parameters);

// The SEKUNDEN of "--wait": a whole number from 0 to a day; nothing for any
// other text.
std::optional<std::chrono::seconds> ParseWaitSeconds(const std::string& text);

class AppCore;

struct CommandLineRun {
  FileType Type = FileType::Kompatibel;  // the file type as the command line left it
  // How an unattended run ends: the job's failure, NoJob when the command
  // line named no job, Ok otherwise.
  Outcome Result;
};

// Shows the information boxes, then runs the job the command line asks for
// (a send without confirmation), waiting for the device as long as it says.
// `type` is the file type chosen before (the window's RG1).
CommandLineRun RunCommandLineJob(AppCore& app, const CommandLine& commandLine, FileType type);

}  // namespace q470
