#include "app/command_line.h"

#include "base/scan.h"
#include "fetch/fetch_job.h"
#include "send/send_job.h"
#include "app/app_core.h"

namespace q470 {

namespace {

struct Switch {
  const char* text;
  Job job;
  std::optional<FileType> type;  // none: the file type stays
};

// Compared in this order; the first match applies.
const Switch kSwitches[] = {
    {"/E", Job::Fetch, FileType::Kompatibel}, {"/E1", Job::Fetch, FileType::Kompatibel},
    {"/E2", Job::Fetch, FileType::Csv},       {"/E3", Job::Fetch, FileType::Ziv},
    {"/S1", Job::Send, FileType::Kompatibel}, {"/S", Job::Send, FileType::Kompatibel},
    {"/S3", Job::Send, FileType::Ziv},        {"/S2", Job::Unsupported, std::nullopt},
};

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& parameters) {
  CommandLine result;
  for (const std::string& parameter : parameters) {
    const std::string upper = UpperCaseDe(parameter);
    if (upper == "--FULL") {
      result.Full = true;
      continue;
    }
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
    if (match->type) result.Type = match->type;
    if (match->job == Job::Unsupported)
      result.Infos.push_back("Parameter " + upper + " nicht bekannt");
  }
  return result;
}

CommandLineRun RunCommandLineJob(AppCore& app, const CommandLine& commandLine, FileType type) {
  for (const std::string& info : commandLine.Infos) app.host.ShowInfo(info);
  CommandLineRun run;
  run.Type = commandLine.Type.value_or(type);
  std::optional<Outcome> outcome;
  if (commandLine.CommandLineJob == Job::Fetch) {
    outcome = app.RunFetch(commandLine.FileName, run.Type,
                           commandLine.Full ? FetchReading::Whole : FetchReading::MayRepeat);
  } else if (commandLine.CommandLineJob == Job::Send) {
    outcome = app.RunSend(commandLine.FileName, run.Type, true);
  }
  if (outcome) {
    run.Result = *outcome;
  } else {
    run.Result.Status = ExitStatus::NoJob;
  }
  return run;
}

}  // namespace q470
