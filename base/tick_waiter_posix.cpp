#include <poll.h>

#include <cerrno>

#include "base/tick_waiter.h"

namespace q470 {

namespace {

// Sleeps for `left`, or until a signal comes.
void Sleep(std::chrono::milliseconds left) { ::poll(nullptr, 0, static_cast<int>(left.count())); }

}  // namespace

bool TickWaiter::Block(int portWait, std::chrono::milliseconds left) {
  pollfd pfd{portWait, POLLIN, 0};
  // A negative fd is ignored by poll, which then only sleeps.
  int rc;
  do {
    rc = ::poll(&pfd, 1, static_cast<int>(left.count()));
  } while (rc < 0 && errno == EINTR);
  // Never spin on a descriptor that is not open: it would end every wait at
  // once, as a failed wait would with a burst of ticks.
  if (rc < 0 || (rc > 0 && (pfd.revents & POLLNVAL) != 0)) {
    Sleep(left);
    return false;
  }
  return rc > 0;
}

}  // namespace q470
