// The command line that office software uses to run one job unattended:
// "/E", "/E1", "/E2", "/E3" fetch, "/S", "/S1", "/S3" send, "/S2" refused,
// anything else is the transfer file name. Both front ends use this.
#pragma once

#include <string>
#include <vector>

#include "shell/exit_status.h"

namespace q470 {

struct CommandLine {
  int CommandLineJob = 0;  // 0 none, 1 fetch, 2 send, 3 unsupported parameter
  int ItemIndex = -1;      // RG1 item chosen by the last switch; -1 = unchanged
  std::string FileName;    // the last parameter that is no switch, as written
  std::vector<std::string> Infos;  // information boxes, in the order met
};

CommandLine ParseCommandLine(const std::vector<std::string>& parameters);

class AppCore;

// Shows the information boxes, then runs the job the command line asks for
// (a send without confirmation). `itemIndex` is RG1's item before parsing.
// Returns RG1's item as the command line left it.
int RunCommandLineJob(AppCore& app, const CommandLine& commandLine, int itemIndex);

// How an unattended run ends.
ExitStatus UnattendedExitStatus(const CommandLine& commandLine, const AppCore& app);

}  // namespace q470
