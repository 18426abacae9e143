// quillon470-cli: runs one job of Quillon 470 without a window, as office
// software calls it: the same parameters as the window, no confirmation.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "device/byte_trace.h"
#include "base/termination_cleanup.h"
#include "base/scan.h"
#include "app/app_core.h"
#include "app/archive.h"
#include "cli/archive_list.h"
#include "app/user_folders.h"
#include "app/handbook.h"
#include "cli/cli_options.h"
#include "cli/terminal.h"
#include "cli/terminal_host.h"
#include "app/command_line.h"
#include "app/program_arguments.h"
#include "app/version.h"

namespace {

constexpr char kNoDataFolderHint[] =
    "Hinweis: Es gibt keinen Datenordner und damit kein Archiv: weder XDG_DATA_HOME noch "
    "HOME noch das Benutzerkonto nennt einen Ordner, der diesem Benutzer gehört.\n";

// Without a data folder there is no archive to read: a Lesefehler of the
// folder it would be, never an empty list or one of the working folder.
bool NoArchiveFolder(const std::string& folder) {
  if (!folder.empty()) return false;
  std::fprintf(stderr, "Fehler: Lesefehler %sarchive\n%s", q470::kUserDataFolderName,
               kNoDataFolderHint);
  return true;
}

int ListArchive() {
  const std::string folder = q470::ArchiveFolderPath();
  if (NoArchiveFolder(folder)) return static_cast<int>(q470::ExitStatus::FileError);
  const bool allReadable = q470::PrintArchiveList(stdout, stderr, q470::ListArchive(folder));
  return static_cast<int>(allReadable ? q470::ExitStatus::Ok : q470::ExitStatus::FileError);
}

// The transfer file from an archived image: the fetch's switch and file
// name as for a fetch, but no port and no ZIVID.txt.
int FetchFromArchive(const q470::CliOptions& options) {
  const q470::CommandLine commandLine = q470::ParseCommandLine(options.Parameters);
  if (commandLine.CommandLineJob != q470::Job::Fetch || !q470::HasText(commandLine.FileName)) {
    std::fputs(
        "quillon470-cli: --from-archive braucht /E, /E1, /E2 oder /E3 und einen "
        "Dateinamen\n",
        stderr);
    return static_cast<int>(q470::ExitStatus::NoJob);
  }
  const std::string folder = q470::ArchiveFolderPath();
  if (options.FromArchive == "latest" && NoArchiveFolder(folder))
    return static_cast<int>(q470::ExitStatus::FileError);
  q470::TerminalHost host(stdout, stderr, q470::StdoutIsTerminal(), nullptr);
  const q470::Outcome outcome =
      q470::FetchFromArchive(host, folder, options.FromArchive,
                             commandLine.Type.value_or(q470::FileType::Kompatibel),
                             commandLine.FileName);
  host.Finish();
  return static_cast<int>(outcome.Status);
}

int Run(const q470::CliOptions& options) {
  q470::CommandLine commandLine = q470::ParseCommandLine(options.Parameters);
  // A fetch without a file would read the device and save nothing, and
  // office software would take the exit status 0 for a file.
  if (commandLine.CommandLineJob == q470::Job::Fetch && !q470::HasText(commandLine.FileName)) {
    std::fputs("quillon470-cli: kein Dateiname\n", stderr);
    return static_cast<int>(q470::ExitStatus::NoJob);
  }

  std::unique_ptr<q470::AppCore> app;
  q470::TerminalHost host(stdout, stderr, q470::StdoutIsTerminal(), [&app] {
    if (app) app->OnTick();
  });
  app = std::make_unique<q470::AppCore>(host, q470::DefaultPortFinder(options.PortPath),
                                        q470::ProgramFolderOfExecutable());
  app->ArchiveEnabled = !options.NoArchive;

  std::unique_ptr<q470::ByteTrace> trace;
  if (!options.TracePath.empty()) {
    trace = std::make_unique<q470::ByteTrace>(options.TracePath);
    // Refused before the port is opened: a job without its trace is no
    // support case.
    if (!trace->IsOpen()) {
      host.ShowError("Schreibfehler " + options.TracePath);
      return static_cast<int>(q470::ExitStatus::FileError);
    }
    app->Link.SetTrace(trace.get());
  }

  commandLine.Full = commandLine.Full || options.Full;
  if (options.PortWait.count() > 0) commandLine.PortWait = options.PortWait;
  const q470::Job job = commandLine.CommandLineJob;
  q470::ExitStatus status = q470::ExitStatus::NoJob;
  if (job == q470::Job::Fetch || job == q470::Job::Send || !commandLine.Infos.empty()) {
    status = q470::RunCommandLineJob(*app, commandLine, q470::FileType::Kompatibel).Result.Status;
  }
  host.Finish();
  if (status == q470::ExitStatus::FileError && job == q470::Job::Fetch && app->ArchiveEnabled &&
      q470::UserDataFolder().empty()) {
    std::fputs(kNoDataFolderHint, stderr);
  }

  if (status == q470::ExitStatus::NoJob) {
    std::fputs("quillon470-cli: kein Auftrag (/E, /E1, /E2, /E3, /S, /S1 oder /S3), siehe --help\n",
               stderr);
  }
  return static_cast<int>(status);
}

}  // namespace

int main(int argc, char** argv) {
  const q470::Utf8Console console;  // before the first word of German
  // Ctrl+C, kill or a closed terminal end a job at once; a save under way
  // leaves no temporary file and the old file as it was.
  q470::RemoveTemporaryFilesOnTermination();
  const std::vector<std::string> args = q470::ProgramArguments(argc, argv);
  const q470::CliOptions options = q470::ParseCliOptions(args);
  if (!options.Error.empty()) {
    std::fprintf(stderr, "quillon470-cli: %s\n\n%s", options.Error.c_str(), q470::kCliUsage);
    return static_cast<int>(q470::ExitStatus::NoJob);
  }
  if (options.Help) {
    std::fputs(q470::kCliUsage, stdout);
    std::printf("\nDas Handbuch (mit Bildern): %s\n",
                q470::HandbookPathToName(q470::ProgramFolderOfExecutable()).c_str());
    return 0;
  }
  if (options.Version) {
    std::puts(q470::kVersionText);
    return 0;
  }
  if (options.ArchiveList) return ListArchive();
  if (!options.FromArchive.empty()) return FetchFromArchive(options);
  return Run(options);
}
