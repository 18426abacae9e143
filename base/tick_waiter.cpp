#include "base/tick_waiter.h"

namespace q470 {

namespace {
constexpr std::chrono::milliseconds kTick{100};
}

TickWaiter::TickWaiter(std::function<void()> onTick)
    : onTick_(std::move(onTick)), nextTick_(std::chrono::steady_clock::now() + kTick) {}

void TickWaiter::Wait(int portWait) {
  auto now = std::chrono::steady_clock::now();
  bool timeRanOut = true;
  if (now < nextTick_) {
    timeRanOut = !Block(portWait, std::chrono::ceil<std::chrono::milliseconds>(nextTick_ - now));
    now = std::chrono::steady_clock::now();
  }
  // Deliver the tick when it is due, or when the wait for it ran out (a
  // system may end a timed wait a little early: waiting again for the rest
  // would cost a second wake-up a tick); after a long stall, one tick, not
  // a burst of missed ones, as a window's timer would.
  if (now >= nextTick_ || timeRanOut) {
    nextTick_ += kTick;
    if (nextTick_ <= now) nextTick_ = now + kTick;
    onTick_();
  }
}

void TickWaiter::Pause(int portWait, std::chrono::milliseconds atMost) {
  if (atMost.count() > 0) Block(portWait, atMost);
  nextTick_ = std::chrono::steady_clock::now() + kTick;
}

}  // namespace q470
