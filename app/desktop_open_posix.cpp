// Opening on the Linux desktop: xdg-open, the desktop's own choice of
// browser or file manager.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "app/desktop_open.h"
#include "app/handbook.h"

extern char** environ;

namespace q470 {

namespace {

// The first executable "xdg-open" along $PATH, looked up before the fork:
// between fork and exec a child of a threaded program may only make calls
// that take no lock.
std::string FindOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  std::string::size_type start = 0;
  while (start <= folders.size()) {
    std::string::size_type end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    const std::string folder = end > start ? folders.substr(start, end - start) : ".";
    const std::string candidate = folder + "/" + program;
    if (::access(candidate.c_str(), X_OK) == 0 && IsRegularFile(candidate)) return candidate;
    start = end + 1;
  }
  return {};
}

}  // namespace

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool OpenOnDesktop(const std::string& path) {
  const std::string opener = FindOnPath("xdg-open");
  if (opener.empty()) return false;
  // xdg-open may wait for the browser or file manager to end: a child starts it and ends at
  // once, so the window never waits and leaves no zombie. A pipe closed by
  // the exec tells whether xdg-open was started; no shell reads the path.
  int started[2];
  if (::pipe2(started, O_CLOEXEC) != 0) return false;
  char* const argv[] = {const_cast<char*>(opener.c_str()), const_cast<char*>(path.c_str()),
                        nullptr};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(started[0]);
    ::setsid();  // the browser outlives the window and its terminal
    const pid_t grandchild = ::fork();
    if (grandchild == 0) {
      ::execve(argv[0], argv, environ);
      const int error = errno;
      (void)!::write(started[1], &error, sizeof error);
      ::_exit(127);
    }
    ::_exit(grandchild < 0 ? 1 : 0);
  }
  ::close(started[1]);
  if (child < 0) {
    ::close(started[0]);
    return false;
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int execError = 0;
  ssize_t got;
  while ((got = ::read(started[0], &execError, sizeof execError)) < 0 && errno == EINTR) {
  }
  ::close(started[0]);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && got == 0;
}

}  // namespace q470
