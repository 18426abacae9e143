// Waiting for the device in a program without an event loop: blocks until
// the port has input or the next 100 ms tick is due, and delivers the ticks.
// Used by the CLI and by tests; the window waits in its own event loop.
#pragma once

#include <chrono>
#include <functional>

namespace q470 {

class TickWaiter {
 public:
  explicit TickWaiter(std::function<void()> onTick);

  // Blocks until the port has input (`portWait` as Host::ProcessMessages
  // takes it) or the next tick is due; delivers every tick that has come
  // due. `portWait` -1: wait for the tick.
  void Wait(int portWait);
  // Blocks until `portWait` is set or `atMost` has passed, delivering no
  // tick: for a wait of seconds in which nothing counts them. The next tick
  // is due a whole tick after it.
  void Pause(int portWait, std::chrono::milliseconds atMost);

 private:
  // Blocks for at most `left`, less when the port has input (platform
  // file); true when the port ended the wait, false when the time ran out.
  static bool Block(int portWait, std::chrono::milliseconds left);

  std::function<void()> onTick_;
  std::chrono::steady_clock::time_point nextTick_;
};

}  // namespace q470
