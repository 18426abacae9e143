// A kt470-sim process for a test: started with a memory file, its log and
// save file in a temporary folder; stopped (memory saved) by Stop or at the
// end of the test.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace q470::test {

class SimProcess {
 public:
  // Starts Q470_BIN_DIR "/kt470-sim" --memory memoryFile --log <temp> --save <temp> plus
  // extraArgs; waits for the device path line.
  explicit SimProcess(const std::string& memoryFile, std::vector<std::string> extraArgs = {}) {
    char folder[] = "/tmp/kt470-sim-XXXXXX";
    if (::mkdtemp(folder) == nullptr) throw std::runtime_error("kt470-sim: no temporary folder");
    folder_ = folder;
    logFile_ = folder_ + "/commands.log";
    saveFile_ = folder_ + "/saved-memory.txt";

    std::vector<std::string> args{Q470_BIN_DIR "/kt470-sim", "--memory", memoryFile,
                                  "--log",                   logFile_,   "--save",
                                  saveFile_};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    try {
      Start(args);
    } catch (...) {
      std::error_code ignored;
      std::filesystem::remove_all(folder_, ignored);
      throw;
    }
  }

  ~SimProcess() {
    Stop();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  const std::string& DevicePath() const { return devicePath_; }

  // Commands received so far, one per line of the log.
  std::vector<std::string> Log() const {
    std::vector<std::string> commands;
    std::istringstream lines(ReadWhole(logFile_));
    for (std::string line; std::getline(lines, line);) commands.push_back(line);
    return commands;
  }

  // SIGTERM, then wait for the exit; the memory is saved.
  void Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
  }

  // The --save file's content after Stop().
  std::string SavedMemory() const { return ReadWhole(saveFile_); }

 private:
  static std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  void Start(std::vector<std::string>& args) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("kt470-sim: no pipe");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    const int rc = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (rc != 0) {
      ::close(out[0]);
      pid_ = -1;
      throw std::runtime_error(std::string("kt470-sim: cannot start ") + argv[0]);
    }

    // The first line is the device path; a sim that cannot start exits
    // without one.
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd pfd{out[0], POLLIN, 0};
      if (::poll(&pfd, 1, 200) <= 0) continue;
      char buffer[256];
      const ssize_t n = ::read(out[0], buffer, sizeof buffer);
      if (n <= 0) break;
      line.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    const std::size_t end = line.find('\n');
    if (end == std::string::npos) {
      Stop();
      throw std::runtime_error("kt470-sim: no device path (bad memory file or option?)");
    }
    devicePath_ = line.substr(0, end);
  }

  pid_t pid_ = -1;
  std::string folder_;
  std::string logFile_;
  std::string saveFile_;
  std::string devicePath_;
};

}  // namespace q470::test
