// A kt470-sim process for a test: started with a memory file, its log and
// save file in a temporary folder; stopped (memory saved) by Stop or at the
// end of the test.
#pragma once

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_folder.h"

namespace q470::test {

class SimProcess {
 public:
  // Starts Q470_BIN_DIR "/kt470-sim" --memory memoryFile --log <temp> --save <temp> plus
  // extraArgs; waits for the device path line.
  explicit SimProcess(const std::string& memoryFile, std::vector<std::string> extraArgs = {})
      : folder_("sim"),
        logFile_(folder_.Path("commands.log")),
        saveFile_(folder_.Path("saved-memory.txt")) {
    std::vector<std::string> args{"--memory", memoryFile, "--log", logFile_, "--save", saveFile_};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    Start(args);
  }

  ~SimProcess() { Stop(); }

  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  const std::string& DevicePath() const { return devicePath_; }

  // Commands received so far, one per line of the log.
  std::vector<std::string> Log() const {
    std::vector<std::string> commands;
    std::istringstream lines(LogText());
    for (std::string line; std::getline(lines, line);) commands.push_back(line);
    return commands;
  }

  // The log as the simulator wrote it, for comparing with an expected file.
  std::string LogText() const { return ReadWhole(logFile_); }

  // SIGTERM, then wait for the exit; the memory is saved.
  void Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    WaitForExit(pid_);
    pid_ = -1;
  }

  // The --save file's content after Stop().
  std::string SavedMemory() const { return ReadWhole(saveFile_); }

  // The customer records the device holds once it is switched off.
  std::vector<std::string> StoredCustomers() {
    Stop();
    std::vector<std::string> customers;
    std::istringstream lines(SavedMemory());
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("customer ", 0) == 0) customers.push_back(line.substr(9));
    }
    return customers;
  }

 private:
  static std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  void Start(const std::vector<std::string>& args) {
    const StartedProgram sim = StartProgram(Q470_BIN_DIR "/kt470-sim", args, {}, false);
    if (sim.pid < 0) throw std::runtime_error("kt470-sim: cannot start " Q470_BIN_DIR "/kt470-sim");
    pid_ = sim.pid;

    // The first line is the device path; a sim that cannot start exits
    // without one.
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd pfd{sim.out, POLLIN, 0};
      if (::poll(&pfd, 1, 200) <= 0) continue;
      char buffer[256];
      const ssize_t n = ::read(sim.out, buffer, sizeof buffer);
      if (n <= 0) break;
      line.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(sim.out);
    const std::size_t end = line.find('\n');
    if (end == std::string::npos) {
      Stop();
      throw std::runtime_error("kt470-sim: no device path (bad memory file or option?)");
    }
    devicePath_ = line.substr(0, end);
  }

  TempFolder folder_;
  std::string logFile_;
  std::string saveFile_;
  pid_t pid_ = -1;
  std::string devicePath_;
};

}  // namespace q470::test
