// The Win32 window's wait for the device: on the port's event and its
// messages together. A port event that cannot be waited on (WAIT_FAILED)
// must not make the job's waits spin: the window then waits for its
// messages alone, the timer's ticks among them.
#include <windows.h>

#include <gtest/gtest.h>

#include "win32window/window_host.h"

namespace q470::win32 {
namespace {

TEST(WindowHostWin32, AnEventThatCannotBeWaitedOnWaitsForTheMessages) {
  const int portWait = 0x7FF0;  // a handle nobody made
  const HANDLE port = LongToHandle(portWait);
  ASSERT_EQ(MsgWaitForMultipleObjectsEx(1, &port, 0, QS_ALLINPUT, 0), WAIT_FAILED);
  int ticks = 0;
  WindowHost host([&ticks](MSG& message) {
    if (message.message == WM_TIMER) ++ticks;
  });
  const UINT_PTR timer = SetTimer(nullptr, 0, 100, nullptr);
  ASSERT_NE(timer, 0u);
  int returns = 0;
  while (ticks < 3 && returns < 1000) {
    host.ProcessMessages(portWait);
    ++returns;
  }
  KillTimer(nullptr, timer);
  EXPECT_LE(returns, 4) << "the waits spun: " << ticks << " ticks";
}

}  // namespace
}  // namespace q470::win32
