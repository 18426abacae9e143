// Waiting for the device on Windows. A COM port opened for synchronous use
// offers nothing to wait on with a time limit, so the waiter sleeps in short
// steps and the link asks the port for input after each one. The steps are
// slept, never spun: a silent device costs a couple of hundred wake-ups a
// second, and a finished reply is noticed within one step.
//
// Windows rounds a Sleep up to its timer period (15.6 ms unless a program
// raised the resolution); that only delays noticing a reply by as much,
// against some 100 ms that a reply takes on the line at 9600 baud. (A
// high-resolution waitable timer keeps the step exact, but under Wine every
// timer wait costs a round trip to its server and more processor time.)
#include <windows.h>

#include "base/tick_waiter.h"

namespace q470 {

namespace {
constexpr std::chrono::milliseconds kStep{5};
}

// There is no descriptor to wait on here: `portFd` is always -1.
void TickWaiter::Block(int /*portFd*/, std::chrono::milliseconds left) {
  ::Sleep(static_cast<DWORD>(left < kStep ? left.count() : kStep.count()));
}

}  // namespace q470
