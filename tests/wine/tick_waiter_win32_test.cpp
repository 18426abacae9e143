// The waiter of the headless program on Windows: it waits on the port's
// event and the next tick together, in one wait: a set event ends it at
// once, a silent port costs one return a tick, and it delivers the ticks
// one at a time.
#include <windows.h>

#include <gtest/gtest.h>

#include "base/tick_waiter.h"

namespace q470 {
namespace {

// An event handle as the port hands it to the waiter.
class Event {
 public:
  explicit Event(bool set) : handle_(CreateEventW(nullptr, TRUE, set ? TRUE : FALSE, nullptr)) {}
  ~Event() { CloseHandle(handle_); }
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  int AsPortWait() const { return HandleToLong(handle_); }
  void Set() { SetEvent(handle_); }

 private:
  HANDLE handle_;
};

TEST(TickWaiterWin32, ASetPortEventEndsTheWaitAtOnce) {
  int ticks = 0;
  TickWaiter waiter([&ticks] { ++ticks; });
  Event reply(true);
  // A wait that went on to the tick would need a tick for each return.
  for (int i = 0; i < 50; ++i) waiter.Wait(reply.AsPortWait());
  EXPECT_LE(ticks, 1);
}

TEST(TickWaiterWin32, AnEventSetByAnotherThreadEndsTheWait) {
  int ticks = 0;
  TickWaiter waiter([&ticks] { ++ticks; });
  Event reply(false);
  HANDLE setter = CreateThread(
      nullptr, 0,
      [](void* event) -> DWORD {
        static_cast<Event*>(event)->Set();
        return 0;
      },
      &reply, 0, nullptr);
  ASSERT_NE(setter, nullptr);
  // Returns for the event, or for a tick while the thread is not yet there.
  for (int i = 0; i < 50 && ticks < 5; ++i) waiter.Wait(reply.AsPortWait());
  WaitForSingleObject(setter, INFINITE);
  CloseHandle(setter);
  EXPECT_LT(ticks, 5) << "the event never ended a wait";
}

// No steps in between: a silent port wakes the program for the ticks alone,
// ten a second (the old 5 ms steps gave some twenty returns a tick).
TEST(TickWaiterWin32, ASilentPortReturnsOnlyForTheTicks) {
  for (const bool withPort : {true, false}) {
    int ticks = 0;
    TickWaiter waiter([&ticks] { ++ticks; });
    Event silent(false);
    int returns = 0;
    while (ticks < 3) {
      waiter.Wait(withPort ? silent.AsPortWait() : -1);
      ++returns;
    }
    // A wait may end a little before its time on Windows' timer; then the
    // tick comes with the next return.
    EXPECT_LE(returns, 6) << (withPort ? "silent port" : "no port");
  }
}

// A port event that cannot be waited on (WAIT_FAILED: a handle closed, or
// none at all) neither makes the waits spin nor hurries the ticks: each
// return brings a tick, and they come no faster than one each 100 ms (less
// the timer's period by which Windows may end a wait early), so a reply's
// time-out is not over before its second.
TEST(TickWaiterWin32, AnEventThatCannotBeWaitedOnNeitherSpinsNorHurries) {
  const HANDLE closed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  CloseHandle(closed);
  const struct {
    const char* what;
    int portWait;
  } cases[] = {
      {"a closed handle", HandleToLong(closed)},
      {"no handle", 0},
      {"a made-up handle", 0x7FF0},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(WaitForSingleObject(LongToHandle(c.portWait), 0), WAIT_FAILED) << c.what;
    int ticks = 0;
    TickWaiter waiter([&ticks] { ++ticks; });
    const ULONGLONG start = GetTickCount64();
    int returns = 0;
    while (ticks < 5 && returns < 1000) {
      waiter.Wait(c.portWait);
      ++returns;
    }
    EXPECT_LE(returns, 6) << c.what << ": the waits spun";
    EXPECT_GE(GetTickCount64() - start, 5u * (100 - 16) - 16) << c.what << ": " << ticks;
  }
}

TEST(TickWaiterWin32, AfterAStallOneTickNotABurst) {
  int ticks = 0;
  TickWaiter waiter([&ticks] { ++ticks; });
  Sleep(450);
  waiter.Wait(-1);
  EXPECT_EQ(ticks, 1);
  Event reply(true);
  waiter.Wait(reply.AsPortWait());
  EXPECT_EQ(ticks, 1) << "the next tick is a whole period later";
}

}  // namespace
}  // namespace q470
