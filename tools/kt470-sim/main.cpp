// kt470-sim: a KT470 on a pseudo-terminal, for tests, benchmarks and the demo.
// Prints the device path as its first line, then answers requests until
// SIGTERM or SIGINT; see README.md.

#include <fcntl.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "device_memory.h"
#include "pseudo_terminal.h"
#include "sim_options.h"
#include "simulator.h"

using namespace kt470sim;

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "kt470-sim: %s\n", message.c_str());
  return 2;
}

// SIGTERM and SIGINT arrive as readable data, so the main loop can wait for
// them in the same ppoll as for the line.
int SignalFd() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  if (sigprocmask(SIG_BLOCK, &signals, nullptr) != 0) return -1;
  return signalfd(-1, &signals, SFD_CLOEXEC);
}

bool MakeLink(const std::string& linkPath, const std::string& target) {
  const std::string temporary = linkPath + ".tmp" + std::to_string(::getpid());
  ::unlink(temporary.c_str());
  return ::symlink(target.c_str(), temporary.c_str()) == 0 &&
         ::rename(temporary.c_str(), linkPath.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  SimOptions options;
  std::string error;
  if (!ParseOptions(argc, argv, options, error)) {
    if (error.empty()) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    std::fputs(kUsage, stderr);
    return Fail(error);
  }

  DeviceMemory memory;
  if (!LoadMemory(options.memoryFile, memory, error)) return Fail(error);
  for (const std::string& file : options.measuredFiles) {
    if (!AddMeasurements(file, memory, error)) return Fail(error);
  }

  int logFd = -1;
  if (!options.logFile.empty()) {
    logFd = ::open(options.logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (logFd < 0) return Fail(options.logFile + ": " + std::strerror(errno));
  }

  const int signalFd = SignalFd();
  if (signalFd < 0) return Fail(std::string("signals: ") + std::strerror(errno));

  PseudoTerminal line;
  if (!line.Create(error)) return Fail(error);
  if (!options.linkPath.empty() && !MakeLink(options.linkPath, line.SlavePath())) {
    return Fail(options.linkPath + ": " + std::strerror(errno));
  }

  std::printf("%s\n", line.SlavePath().c_str());
  std::fflush(stdout);

  Simulator simulator(options, memory, line, logFd);
  simulator.Run(signalFd);

  if (!options.saveFile.empty() && !SaveMemory(options.saveFile, memory)) {
    return Fail(options.saveFile + ": cannot save the memory");
  }
  return 0;
}
