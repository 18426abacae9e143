// Waiting for the device on Windows. A synchronous COM handle offers nothing
// to wait on with a time limit, so the waiter sleeps in short steps and the
// caller asks the port for input after each one. The steps are slept, never
// spun: a silent device costs a few hundred wake-ups a second and no
// measurable processor time, and a reply is noticed within one step.
#include <windows.h>

#include "shell/tick_waiter.h"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace q470 {

namespace {

constexpr std::chrono::milliseconds kTick{100};
constexpr std::chrono::milliseconds kStep{2};

// Sleep() rounds up to the system timer period (15.6 ms unless some program
// raised it); a high-resolution waitable timer keeps the short step short
// without changing the timer period of the whole system. Older systems lack
// it and fall back to Sleep().
class ShortSleeper {
 public:
  ShortSleeper()
      : timer_(CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                      TIMER_ALL_ACCESS)) {}
  ~ShortSleeper() {
    if (timer_ != nullptr) CloseHandle(timer_);
  }
  ShortSleeper(const ShortSleeper&) = delete;
  ShortSleeper& operator=(const ShortSleeper&) = delete;

  void Sleep(std::chrono::microseconds duration) {
    if (timer_ != nullptr) {
      LARGE_INTEGER due;
      due.QuadPart = -static_cast<LONGLONG>(duration.count()) * 10;  // relative, 100 ns units
      if (SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE) != 0) {
        WaitForSingleObject(timer_, INFINITE);
        return;
      }
    }
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(duration).count();
    ::Sleep(static_cast<DWORD>(ms));
  }

 private:
  HANDLE timer_;
};

void SleepBriefly(std::chrono::microseconds duration) {
  thread_local ShortSleeper sleeper;
  sleeper.Sleep(duration);
}

}  // namespace

TickWaiter::TickWaiter(std::function<void()> onTick)
    : onTick_(std::move(onTick)), nextTick_(std::chrono::steady_clock::now() + kTick) {}

// There is no descriptor to wait on here: `portFd` is always -1.
void TickWaiter::Wait(int /*portFd*/) {
  auto now = std::chrono::steady_clock::now();
  if (now < nextTick_) {
    const auto left = std::chrono::ceil<std::chrono::microseconds>(nextTick_ - now);
    SleepBriefly(left < kStep ? left : std::chrono::microseconds(kStep));
    now = std::chrono::steady_clock::now();
  }
  // Deliver the tick when it is due; after a long stall, one tick, not a
  // burst of missed ones, as a window's timer would.
  if (now >= nextTick_) {
    nextTick_ += kTick;
    if (nextTick_ <= now) nextTick_ = now + kTick;
    onTick_();
  }
}

}  // namespace q470
