#include "shell/command_line.h"

#include "export/scan.h"
#include "fetch/fetch_job.h"
#include "send/send_job.h"
#include "shell/app_core.h"

namespace q470 {

namespace {

struct Switch {
  const char* text;
  int job;
  int item;  // -1 = RG1 unchanged
};

// Compared in this order; the first match applies.
constexpr Switch kSwitches[] = {
    {"/E", 1, 0},  {"/E1", 1, 0}, {"/E2", 1, 2}, {"/E3", 1, 1},
    {"/S1", 2, 0}, {"/S", 2, 0},  {"/S3", 2, 1}, {"/S2", 3, -1},
};

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& parameters) {
  CommandLine result;
  for (const std::string& parameter : parameters) {
    const std::string upper = UpperCaseDe(parameter);
    const Switch* match = nullptr;
    for (const Switch& s : kSwitches) {
      if (upper == s.text) {
        match = &s;
        break;
      }
    }
    if (match == nullptr) {
      result.FileName = parameter;
      continue;
    }
    result.CommandLineJob = match->job;
    if (match->item >= 0) result.ItemIndex = match->item;
    if (match->job == 3) result.Infos.push_back("Parameter " + upper + " nicht bekannt");
  }
  return result;
}

int RunCommandLineJob(AppCore& app, const CommandLine& commandLine, int itemIndex) {
  for (const std::string& info : commandLine.Infos) app.host.ShowInfo(info, ExitStatus::Ok);
  if (commandLine.ItemIndex >= 0) itemIndex = commandLine.ItemIndex;
  app.CommandLineJob = commandLine.CommandLineJob;
  if (commandLine.CommandLineJob == 1) {
    app.RunFetch(commandLine.FileName, itemIndex);
  } else if (commandLine.CommandLineJob == 2) {
    app.RunSend(commandLine.FileName, itemIndex);
  }
  return itemIndex;
}

ExitStatus UnattendedExitStatus(const CommandLine& commandLine, const AppCore& app) {
  if (app.host.Failure() != ExitStatus::Ok) return app.host.Failure();
  if (commandLine.CommandLineJob != 1 && commandLine.CommandLineJob != 2) return ExitStatus::NoJob;
  return ExitStatus::Ok;
}

}  // namespace q470
