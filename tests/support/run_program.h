// Starts programs of the build the way office software would: arguments,
// extra environment, no standard input. RunProgram waits for the end and
// collects output and exit status; StartProgram leaves a program running
// (kt470-sim). InstallProgram gives a test its own copy of a program, so
// that what it writes beside itself (ZIVID.txt) is the test's alone.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace q470::test {

struct StartedProgram {
  pid_t pid = -1;  // -1 when it could not be started
  int out = -1;    // read end of its standard output
  int err = -1;    // read end of its standard error; -1 when it shares the test's
};

// `pipeOwner`: the user its output pipes belong to (only root may give
// them away), so that a program run as that user may open them again by
// name (/dev/stderr), as it may a pipe its own shell made.
inline StartedProgram StartProgram(const std::string& program, const std::vector<std::string>& args,
                                   const std::vector<std::string>& extraEnv = {},
                                   bool captureErr = true,
                                   uid_t pipeOwner = static_cast<uid_t>(-1)) {
  StartedProgram started;
  int outPipe[2], errPipe[2] = {-1, -1};
  if (::pipe2(outPipe, O_CLOEXEC) != 0) return started;
  if (captureErr && ::pipe2(errPipe, O_CLOEXEC) != 0) {
    ::close(outPipe[0]);
    ::close(outPipe[1]);
    return started;
  }
  if (pipeOwner != static_cast<uid_t>(-1)) {
    for (const int end : {outPipe[1], errPipe[1]}) {
      if (end >= 0 && ::fchown(end, pipeOwner, pipeOwner) != 0) {
        for (const int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]})
          if (fd >= 0) ::close(fd);
        return started;
      }
    }
  }

  std::vector<std::string> argStore{program};
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);
  // An extra "NAME=value" replaces the inherited NAME: getenv takes the first.
  std::vector<std::string> envStore;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    const std::string name = entry.substr(0, entry.find('=') + 1);
    bool replaced = false;
    for (const std::string& extra : extraEnv) replaced = replaced || extra.rfind(name, 0) == 0;
    if (!replaced) envStore.push_back(entry);
  }
  envStore.insert(envStore.end(), extraEnv.begin(), extraEnv.end());
  std::vector<char*> envp;
  for (auto& e : envStore) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  if (captureErr) posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  pid_t pid = -1;
  const int rc = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(outPipe[1]);
  if (captureErr) ::close(errPipe[1]);
  if (rc != 0) {
    ::close(outPipe[0]);
    if (captureErr) ::close(errPipe[0]);
    return started;
  }
  started.pid = pid;
  started.out = outPipe[0];
  started.err = errPipe[0];
  return started;
}

// Its exit status; -1 when it did not exit normally.
inline int WaitForExit(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct ProgramResult {
  int exitStatus = -1;  // -1 when it did not exit normally
  std::string out;
  std::string err;
  double seconds = 0;
};

// Collects what a started program writes until it ends; killed after
// timeoutSeconds from `start`, as a hung program must not hang the suite.
inline ProgramResult FinishProgram(const StartedProgram& started,
                                   std::chrono::steady_clock::time_point start,
                                   int timeoutSeconds) {
  ProgramResult result;
  if (started.pid < 0) return result;

  pollfd fds[2] = {{started.out, POLLIN, 0}, {started.err, POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open = 2;
  const auto deadline = start + std::chrono::seconds(timeoutSeconds);
  while (open > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      ::kill(started.pid, SIGKILL);
      break;
    }
    if (::poll(fds, 2, static_cast<int>(left.count())) < 0) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (auto& f : fds)
    if (f.fd >= 0) ::close(f.fd);
  result.exitStatus = WaitForExit(started.pid);
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return result;
}

// Runs the program to its end.
inline ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                                const std::vector<std::string>& extraEnv = {},
                                int timeoutSeconds = 60) {
  const auto start = std::chrono::steady_clock::now();
  return FinishProgram(StartProgram(program, args, extraEnv), start, timeoutSeconds);
}

// Runs the program as user `uid` (group the same number, no others) through
// setpriv, which only root may do; its output pipes are that user's.
inline ProgramResult RunProgramAs(uid_t uid, const std::string& program,
                                  const std::vector<std::string>& args,
                                  const std::vector<std::string>& extraEnv = {},
                                  int timeoutSeconds = 60) {
  const std::string id = std::to_string(uid);
  std::vector<std::string> all = {"--reuid=" + id, "--regid=" + id, "--clear-groups", program};
  all.insert(all.end(), args.begin(), args.end());
  const auto start = std::chrono::steady_clock::now();
  return FinishProgram(StartProgram("/usr/bin/setpriv", all, extraEnv, true, uid), start,
                       timeoutSeconds);
}

// A copy of the built `program` in `folder` (a hard link where the file
// system allows); returns its path.
inline std::filesystem::path InstallProgram(const std::string& program,
                                            const std::filesystem::path& folder) {
  const std::filesystem::path built = std::filesystem::path(Q470_BIN_DIR) / program;
  const std::filesystem::path copy = folder / program;
  std::filesystem::create_directories(folder);
  std::error_code linkFailed;
  std::filesystem::create_hard_link(built, copy, linkFailed);
  if (linkFailed) std::filesystem::copy_file(built, copy);
  return copy;
}

}  // namespace q470::test
