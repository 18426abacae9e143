// The waiter of the CLI on Linux: it waits on the port's descriptor and the
// next tick together; a readable port ends the wait at once, a silent one
// costs one return a tick, a descriptor that cannot be waited on neither
// spins nor hurries the ticks, and after a stall (a suspended laptop, a
// stopped process) it delivers one tick, not the ones it missed.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "base/tick_waiter.h"

namespace q470 {
namespace {

using namespace std::chrono_literals;

// A pipe as a port: readable once a byte is in it.
class Pipe {
 public:
  Pipe() {
    if (::pipe2(ends_, O_CLOEXEC) != 0) ends_[0] = ends_[1] = -1;
  }
  ~Pipe() {
    ::close(ends_[0]);
    ::close(ends_[1]);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  int PortWait() const { return ends_[0]; }
  void Fill() const { [[maybe_unused]] const ssize_t n = ::write(ends_[1], "x", 1); }

 private:
  int ends_[2];
};

TEST(TickWaiterPosix, AReadablePortEndsTheWaitAtOnce) {
  int ticks = 0;
  TickWaiter waiter([&ticks] { ++ticks; });
  Pipe port;
  port.Fill();
  for (int i = 0; i < 50; ++i) waiter.Wait(port.PortWait());
  EXPECT_LE(ticks, 1);
}

TEST(TickWaiterPosix, ASilentPortReturnsOnlyForTheTicks) {
  for (const bool withPort : {true, false}) {
    int ticks = 0;
    TickWaiter waiter([&ticks] { ++ticks; });
    Pipe silent;
    int returns = 0;
    while (ticks < 3) {
      waiter.Wait(withPort ? silent.PortWait() : -1);
      ++returns;
    }
    EXPECT_LE(returns, 4) << (withPort ? "silent port" : "no port");
  }
}

// A descriptor that is not open (poll says POLLNVAL at once): each return
// brings a tick, and the ticks come no faster than one each 100 ms, so a
// reply's time-out is not over before its second.
TEST(TickWaiterPosix, ADescriptorThatCannotBeWaitedOnNeitherSpinsNorHurries) {
  const int notOpen = ::fcntl(0, F_DUPFD_CLOEXEC, 500);
  ASSERT_GE(notOpen, 0);
  ::close(notOpen);
  int ticks = 0;
  TickWaiter waiter([&ticks] { ++ticks; });
  const auto start = std::chrono::steady_clock::now();
  int returns = 0;
  while (ticks < 5 && returns < 1000) {
    waiter.Wait(notOpen);
    ++returns;
  }
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LE(returns, 6) << "the waits spun";
  EXPECT_GE(took, 5 * 100ms - 20ms) << ticks << " ticks";
}

// After a stall one tick, and the next a whole period later: a reply's wait
// that starts right after the stall still has its ten ticks, not the ones
// missed during the stall.
TEST(TickWaiterPosix, AfterAStallOneTickNotABurst) {
  int ticks = 0;
  TickWaiter waiter([&ticks] { ++ticks; });
  std::this_thread::sleep_for(450ms);
  waiter.Wait(-1);
  EXPECT_EQ(ticks, 1);
  Pipe reply;
  reply.Fill();
  for (int i = 0; i < 10; ++i) waiter.Wait(reply.PortWait());
  EXPECT_EQ(ticks, 1) << "the next tick is a whole period later";
}

}  // namespace
}  // namespace q470
