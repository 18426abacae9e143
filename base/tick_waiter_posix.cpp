#include <poll.h>

#include <cerrno>

#include "base/tick_waiter.h"

namespace q470 {

bool TickWaiter::Block(int portWait, std::chrono::milliseconds left) {
  pollfd pfd{portWait, POLLIN, 0};
  // A negative fd is ignored by poll, which then only sleeps.
  int rc;
  do {
    rc = ::poll(&pfd, 1, static_cast<int>(left.count()));
  } while (rc < 0 && errno == EINTR);
  return rc > 0;
}

}  // namespace q470
