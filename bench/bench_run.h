// What the benchmarks share: the demo device's memory made as large as
// asked, and a child program run to its end with its wall time, processor
// time, peak memory, wake-ups and exit status.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "support/files.h"

extern char** environ;

namespace q470::bench {

using Clock = std::chrono::steady_clock;

// The demo device's fuels, customers and records of every type, the records
// repeated to make `records` of them.
inline std::string MemoryWithRecords(long records) {
  return test::MemoryWithRecords(Q470_SOURCE_DIR "/examples/demo-memory.txt", records);
}

// Whether two files hold the same bytes (both readable).
inline bool SameFile(const std::string& a, const std::string& b) {
  std::ifstream left(a, std::ios::binary), right(b, std::ios::binary);
  if (!left || !right) return false;
  return std::string(std::istreambuf_iterator<char>(left), {}) ==
         std::string(std::istreambuf_iterator<char>(right), {});
}

struct Run {
  double wallSeconds = 0;
  double cpuSeconds = 0;
  long maxResidentKb = 0;
  long wakeUps = 0;  // voluntary context switches, all threads
  int exitStatus = -1;
};

// Waits for the child `pid`, started at `start`, and takes its measures.
inline Run WaitMeasured(pid_t pid, Clock::time_point start) {
  Run run;
  int status = 0;
  rusage usage{};
  while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  run.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  run.maxResidentKb = usage.ru_maxrss;
  run.wakeUps = usage.ru_nvcsw;
  run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Starts `args` with its output going nowhere (never into a pipe, which
// Wine's helper processes would hold open); -1 when it cannot start.
inline pid_t Start(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Runs `args` to its end, measured with wait4.
inline Run RunMeasured(std::vector<std::string> args) {
  const auto start = Clock::now();
  const pid_t pid = Start(std::move(args));
  return pid < 0 ? Run{} : WaitMeasured(pid, start);
}

}  // namespace q470::bench
