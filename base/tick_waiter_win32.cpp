// Waiting for the device on Windows: on the port's event (set by the driver
// once a reply's CR has arrived, see device/serial_win32.cpp) and the next
// tick together, in one wait with the time to that tick as its limit. No
// steps: a silent device costs the ten ticks a second and nothing else.
// Ctrl+C ends the program from a thread of its own, whatever this one waits
// on.
//
// Windows ends a timed wait on its timer period (15.6 ms unless a program
// raised the resolution), so a tick may come that much late; a reply ends
// the wait when it arrives.
#include <windows.h>

#include "base/tick_waiter.h"

namespace q470 {

// `portWait` is an event handle (as HandleToLong gives it), or -1.
bool TickWaiter::Block(int portWait, std::chrono::milliseconds left) {
  const DWORD limit = static_cast<DWORD>(left.count());
  if (portWait == -1) {
    Sleep(limit);
    return false;
  }
  const DWORD ended = WaitForSingleObject(LongToHandle(portWait), limit);
  if (ended == WAIT_OBJECT_0) return true;
  // Never spin, nor deliver a burst of ticks, on a handle that cannot be
  // waited on.
  if (ended == WAIT_FAILED) Sleep(limit);
  return false;
}

}  // namespace q470
