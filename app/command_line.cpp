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

constexpr char kWaitOption[] = "--WAIT";  // compared in upper case, as the switches
// A day: longer than any office waits for a chimney sweep, short enough
// that no clock overflows.
constexpr long kMostWaitSeconds = 86400;

// "--wait SEKUNDEN" or "--wait=SEKUNDEN" at `i`, which then stands on the
// value; false for any other parameter.
bool TakeWait(const std::vector<std::string>& parameters, std::size_t& i, std::string& value) {
  const std::string& parameter = parameters[i];
  const std::string upper = UpperCaseDe(parameter);
  const std::string withValue = std::string(kWaitOption) + "=";
  if (upper.rfind(withValue, 0) == 0) {
    value = parameter.substr(withValue.size());
    return true;
  }
  if (upper != kWaitOption) return false;
  value = i + 1 < parameters.size() ? parameters[++i] : std::string();
  return true;
}

}  // namespace

std::optional<std::chrono::seconds> ParseWaitSeconds(const std::string& text) {
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  const long seconds = std::stol(text);
  if (seconds > kMostWaitSeconds) return std::nullopt;
  return std::chrono::seconds(seconds);
}

CommandLine ParseCommandLine(const std::vector<std::string>& parameters) {
  CommandLine result;
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    std::string waitValue;
    if (TakeWait(parameters, i, waitValue)) {
      const std::optional<std::chrono::seconds> wait = ParseWaitSeconds(waitValue);
      if (wait) {
        result.PortWait = *wait;
      } else {
        result.Infos.push_back("Parameter --wait braucht Sekunden von 0 bis 86400");
      }
      continue;
    }
    const std::string& parameter = parameters[i];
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
  // The wait is the command line's: a job started from a button later does
  // not wait.
  app.DeviceWait.Limit = commandLine.PortWait;
  if (commandLine.CommandLineJob == Job::Fetch) {
    outcome = app.RunFetch(commandLine.FileName, run.Type,
                           commandLine.Full ? FetchReading::Whole : FetchReading::MayRepeat);
  } else if (commandLine.CommandLineJob == Job::Send) {
    outcome = app.RunSend(commandLine.FileName, run.Type, true);
  }
  app.DeviceWait.Limit = std::chrono::seconds(0);
  if (outcome) {
    run.Result = *outcome;
  } else {
    run.Result.Status = ExitStatus::NoJob;
  }
  return run;
}

}  // namespace q470
