// Opening a device the user may not open. Root opens every device whatever
// its mode says, so as root the attempt runs in a child process that has
// become user nobody, and the device gets mode 0600; as anyone else the
// device gets mode 0 and the attempt runs here.
#pragma once

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>

namespace q470::test {

constexpr uid_t kNobody = 65534;

// Mode 0600 for root, 0 for anyone else: either way not ours to open.
inline bool DenyOpening(const std::string& device) {
  return ::chmod(device.c_str(), ::geteuid() == 0 ? 0600 : 0) == 0;
}

// The attempt's result (0..254) where opening `device` is not permitted;
// -1 when that could not be arranged. In the child the attempt must keep to
// what is safe after fork (the test programs run no threads of their own).
inline int WithoutPermission(const std::string& device, const std::function<int()>& attempt) {
  if (!DenyOpening(device)) return -1;
  if (::geteuid() != 0) return attempt();
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
      ::_exit(255);
    ::_exit(attempt() & 0xFF);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 255) return -1;
  return WEXITSTATUS(status);
}

}  // namespace q470::test
