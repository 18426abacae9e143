#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "base/termination_cleanup.h"
#include "base/termination_slots.h"

namespace q470 {

namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Only async-signal-safe calls. SA_RESETHAND has put the default action
// back, so the raised signal ends the program once the handler returns
// (the signal is blocked until then), with that signal as its status.
void RemoveAndEnd(int signal) {
  const int savedErrno = errno;
  termination::RemoveNoted([](const char* name) { ::unlink(name); });
  errno = savedErrno;
  ::raise(signal);
}

}  // namespace

void RemoveTemporaryFilesOnTermination() {
  for (const int signal : kEndingSignals) {
    struct sigaction previous {};
    if (::sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = RemoveAndEnd;
    action.sa_flags = SA_RESETHAND;
    sigfillset(&action.sa_mask);  // one handler at a time, the others wait
    ::sigaction(signal, &action, nullptr);
  }
}

RemovedOnTermination::RemovedOnTermination(const std::string& path)
    : slot_(termination::Note(path)) {}

RemovedOnTermination::~RemovedOnTermination() { termination::Forget(slot_); }

}  // namespace q470
