// The waiter of the headless program on Windows: it returns after short
// steps, so the link can ask the port for input between ticks, and it
// delivers the ticks one at a time.
#include <windows.h>

#include <gtest/gtest.h>

#include "base/tick_waiter.h"

namespace q470 {
namespace {

TEST(TickWaiterWin32, ReturnsManyTimesBetweenTwoTicks) {
  int ticks = 0;
  TickWaiter waiter([&ticks] { ++ticks; });
  int returns = 0;
  while (ticks < 3) {
    waiter.Wait(-1);
    ++returns;
  }
  EXPECT_EQ(ticks, 3);
  // Waiting the whole tick each time would give 3: every reply would then
  // wait for the next tick before it is read. Short steps give several a
  // tick even where Windows rounds them up to its 15.6 ms timer period.
  EXPECT_GT(returns, 3 * 3);
}

TEST(TickWaiterWin32, AfterAStallOneTickNotABurst) {
  int ticks = 0;
  TickWaiter waiter([&ticks] { ++ticks; });
  Sleep(450);
  waiter.Wait(-1);
  EXPECT_EQ(ticks, 1);
  waiter.Wait(-1);
  EXPECT_EQ(ticks, 1) << "the next tick is a whole period later";
}

}  // namespace
}  // namespace q470
