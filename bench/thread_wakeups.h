// How often a running process's threads have woken, read from /proc: each
// voluntary context switch is a thread going to sleep, and so one wake-up
// when it runs again. Linux only; works on a Windows program under Wine as
// well, which is a Linux process there.
#pragma once

#include <dirent.h>
#include <sys/types.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

namespace q470::bench {

// Voluntary context switches per thread of `pid`, by thread id; empty once
// the process is gone.
inline std::map<pid_t, long> VoluntarySwitches(pid_t pid) {
  std::map<pid_t, long> switches;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = ::opendir(tasks.c_str());
  if (dir == nullptr) return switches;
  while (const dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream status(tasks + "/" + entry->d_name + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) {
        switches[std::atoi(entry->d_name)] = std::atol(line.c_str() + 24);
      }
    }
  }
  ::closedir(dir);
  return switches;
}

// The process whose name starts with `namePrefix` and whose environment
// holds `marker` ("NAME=VALUE"), or -1. Under Wine the program is not the
// process the bench started, so it is found by name and by a variable of
// the bench's own that Wine passes on.
inline pid_t FindProcess(const std::string& namePrefix, const std::string& marker) {
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return -1;
  pid_t found = -1;
  while (const dirent* entry = ::readdir(proc)) {
    const pid_t pid = std::atoi(entry->d_name);
    if (pid <= 0) continue;
    const std::string dir = std::string("/proc/") + entry->d_name;
    std::string name;
    std::getline(std::ifstream(dir + "/comm"), name);
    if (name.rfind(namePrefix, 0) != 0) continue;
    std::ifstream environ(dir + "/environ", std::ios::binary);
    for (std::string variable; std::getline(environ, variable, '\0');) {
      if (variable == marker) found = pid;
    }
    if (found > 0) break;
  }
  ::closedir(proc);
  return found;
}

}  // namespace q470::bench
