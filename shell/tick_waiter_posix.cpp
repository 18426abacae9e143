#include "shell/tick_waiter.h"

#include <poll.h>

#include <cerrno>

namespace q470 {

namespace {
constexpr std::chrono::milliseconds kTick{100};
}

TickWaiter::TickWaiter(std::function<void()> onTick)
    : onTick_(std::move(onTick)), nextTick_(std::chrono::steady_clock::now() + kTick) {}

void TickWaiter::Wait(int portFd) {
  auto now = std::chrono::steady_clock::now();
  if (now < nextTick_) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(nextTick_ - now);
    pollfd pfd{portFd, POLLIN, 0};
    // A negative fd is ignored by poll, which then only sleeps.
    int rc;
    do {
      rc = ::poll(&pfd, 1, static_cast<int>(left.count()));
    } while (rc < 0 && errno == EINTR);
    now = std::chrono::steady_clock::now();
  }
  // Deliver the ticks that are due; after a long stall, do not replay a
  // burst of missed ticks, just one, as a window's timer would.
  if (now >= nextTick_) {
    nextTick_ += kTick;
    if (nextTick_ <= now) nextTick_ = now + kTick;
    onTick_();
  }
}

}  // namespace q470
