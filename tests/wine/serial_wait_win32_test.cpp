// The link's waits on Windows, through TSerial's driver seam, on the ways a
// port can wait: WaitCommEvent ended by the CR of a reply (EV_RXFLAG, what
// real Windows drivers do), by every byte (EV_RXCHAR, a driver that refuses
// the event character), and a pending one-byte read (a driver that aborts
// or refuses every WaitCommEvent, as Wine's does). The test plays the
// driver and the device (fake_comm_driver.h); one table of replies runs on
// every way and must give the same answers, time-outs and trace notes.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/host.h"
#include "base/tick_waiter.h"
#include "device/byte_trace.h"
#include "device/link.h"
#include "device/serial_win32.h"
#include "support/temp_folder.h"
#include "wine/fake_comm_driver.h"

namespace q470 {
namespace {

using test::FakeCommDriver;

const std::string kIdent = "KT470 V2.10 SN 12345";

bool Signalled(int portWait) {
  return portWait != -1 && WaitForSingleObject(LongToHandle(portWait), 0) == WAIT_OBJECT_0;
}

// Waits as a program's loop does, on a clock of its own: a set port event
// ends a wait at once; otherwise the time to the next tick passes, in which
// the device does its part, and the tick comes unless the port's event
// ended the wait first. A loop that looks without end fails the test.
class ScriptedHost : public Host {
 public:
  std::function<void(int period)> device;  // its part before tick `period`
  std::function<void()> onTick;
  // The ticks that end a look that the port did not end, for the first
  // such looks and then for every later one: more than one, a message loop
  // busy for longer than a tick.
  std::vector<int> ticksPerLook{1};
  int ticks = 0;
  int portWakeUps = 0;
  int looks = 0;
  std::vector<std::string> boxes;

  void SetStatus(const std::string&) override {}
  void SetBusyCursor(bool) override {}
  bool Confirm(const std::string&) override { return false; }
  // Counts the device's periods from the next wait on.
  void Restart() {
    ticks = portWakeUps = looks = actedIn_ = 0;
    tickLooks_ = 0;
  }

  void ProcessMessages(int portWait) override {
    if (++looks > 2000) throw std::runtime_error("the wait never ends");
    if (Signalled(portWait)) {
      ++portWakeUps;
      return;
    }
    if (actedIn_ <= ticks) {
      actedIn_ = ticks + 1;
      if (device) device(actedIn_);
    }
    if (Signalled(portWait)) {
      ++portWakeUps;
      return;
    }
    const std::size_t look = tickLooks_++;
    const int due = ticksPerLook[look < ticksPerLook.size() ? look : ticksPerLook.size() - 1];
    for (int tick = 0; tick < due; ++tick) {
      ++ticks;
      if (onTick) onTick();
    }
  }

 protected:
  void ErrorBox(const std::string& text) override { boxes.push_back("Fehler: " + text); }
  void InfoBox(const std::string& text) override { boxes.push_back("Informationen: " + text); }

 private:
  int actedIn_ = 0;
  std::size_t tickLooks_ = 0;
};

// A way of waiting, forced by how the driver behaves, and the notes the
// trace gives for it (each the start of a note: the system's words for an
// error follow).
struct WaitWay {
  const char* name;
  void (*driver)(FakeCommDriver&);
  std::vector<std::string> notes;
};

const std::string kEventNote =
    "wait for input: WaitCommEvent, ended by the CR of a reply (EV_RXFLAG)";

const WaitWay kWays[] = {
    {"EV_RXFLAG", [](FakeCommDriver&) {}, {kEventNote}},
    {"EV_RXCHAR",
     [](FakeCommDriver& d) { d.refusesEventCharacter = true; },
     {"wait for input: WaitCommEvent, ended by every byte (EV_RXCHAR), as the driver refused "
      "the CR's event (EV_RXFLAG): error 87"}},
    {"one-byte read (waits aborted)",
     [](FakeCommDriver& d) { d.waits = FakeCommDriver::Waits::AbortedAtOnce; },
     {kEventNote,
      "wait for input: a pending one-byte read, as WaitCommEvent was aborted at once without an "
      "event"}},
    {"one-byte read (waits refused)",
     [](FakeCommDriver& d) { d.waits = FakeCommDriver::Waits::RefusedAsAborted; },
     {kEventNote,
      "wait for input: a pending one-byte read, as WaitCommEvent was refused as aborted"}},
};

// What the device does in the period before a tick, counted from the
// request: bytes over the line, or its adapter pulled out with an error.
struct DeviceStep {
  int period;
  std::string bytes;
  DWORD unplugged = 0;
};

// The notes of a trace file ("--  " lines), without their times.
std::vector<std::string> NotesOf(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<std::string> notes;
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t at = line.find(" --  ");
    if (at != std::string::npos) notes.push_back(line.substr(at + 5));
  }
  return notes;
}

// The link on a driver of the test's, with the host above.
class LinkOnFakeDriver {
 public:
  explicit LinkOnFakeDriver(const WaitWay& way)
      : link(host, [] {
          return PortLookup{7, "", false};
        }) {
    way.driver(driver);
    Win32StateOf(link.Serial).Driver = &driver;
    host.onTick = [this] { link.Tick(); };
    host.device = [this](int period) {
      for (const DeviceStep& step : steps) {
        if (step.period != period) continue;
        if (step.unplugged != 0) {
          driver.Unplug(step.unplugged);
        } else {
          driver.Arrive(step.bytes);
        }
      }
    };
  }

  // One request with the device doing `deviceSteps`, counted from the request.
  Answer Ask(const std::string& command, std::vector<DeviceStep> deviceSteps) {
    host.Restart();
    steps = std::move(deviceSteps);
    try {
      return link.SendRequest(command);
    } catch (const std::runtime_error& spun) {
      ADD_FAILURE() << command << ": " << spun.what();
      return Answer{};
    }
  }

  ScriptedHost host;
  FakeCommDriver driver;
  DeviceLink link;
  std::vector<DeviceStep> steps;
};

// Each reply as the device gives it, on each way of waiting: the answer, the
// ticks it took, the trace's note, and the wake-ups on the CR's event. Then
// the port is closed while its wait is pending (a byte arriving just
// before), opened again, and the next reply is the device's alone.
TEST(SerialWaitWin32, EveryWayOfWaitingGivesTheSameAnswers) {
  const struct {
    const char* what;
    std::vector<DeviceStep> device;
    AnswerEnd end;
    std::string text;
    int ticks;
    std::string note;  // of the failure, after the ways' own
    int eventWakeUps;  // waiting on EV_RXFLAG
  } cases[] = {
      {"a whole reply", {{1, kIdent + "\r"}}, AnswerEnd::Complete, kIdent, 0, "", 1},
      {"a reply in pieces, the CR in the last",
       {{1, "KT47"}, {2, "0 V2.1"}, {3, "0 SN 12345\r"}},
       AnswerEnd::Complete,
       kIdent,
       2,
       "",
       1},
      {"bytes after the CR", {{2, kIdent + "\rOK\r12"}}, AnswerEnd::Complete, kIdent, 1, "", 1},
      {"half a reply, then the time-out",
       {{2, std::string("ZIV-KT\n470\0-", 13)}},
       AnswerEnd::TimedOut,
       std::string("ZIV-KT\n470\0-", 13),
       10,
       "no answer",
       0},
      {"nothing at all", {}, AnswerEnd::TimedOut, "", 10, "no answer", 0},
      {"a reply longer than the bound",
       {{1, std::string(3000, 'A') + "\r"}},
       AnswerEnd::TooLong,
       std::string(kMaxReplyBytes, 'A'),
       0,
       "reply too long (over 2048 bytes without CR)",
       1},
      {"pulled out during the wait: access denied",
       {{2, "KT4"}, {3, "", ERROR_ACCESS_DENIED}},
       AnswerEnd::LineLost,
       "KT4",
       2,
       "line lost (hang-up)",
       1},
      {"pulled out during the wait: general failure",
       {{2, "KT4"}, {3, "", ERROR_GEN_FAILURE}},
       AnswerEnd::LineLost,
       "KT4",
       2,
       "line lost (hang-up)",
       1},
      {"pulled out during the wait: device removed",
       {{1, "", ERROR_DEVICE_REMOVED}},
       AnswerEnd::LineLost,
       "",
       0,
       "line lost (hang-up)",
       1},
      {"pulled out during the wait: bad command",
       {{5, "", ERROR_BAD_COMMAND}},
       AnswerEnd::LineLost,
       "",
       4,
       "line lost (hang-up)",
       1},
  };
  for (const WaitWay& way : kWays) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(way.name) + ": " + c.what);
      const test::TempFolder folder("serial-wait");
      const std::filesystem::path file = folder.Root() / "trace.txt";
      LinkOnFakeDriver device(way);
      auto trace = std::make_unique<ByteTrace>(file.string());
      device.link.SetTrace(trace.get());
      ASSERT_TRUE(device.link.OpenLink().Opened());
      const Answer answer = device.Ask("R004", c.device);
      EXPECT_EQ(answer.End, c.end);
      EXPECT_EQ(answer.Text, c.text);
      EXPECT_EQ(device.host.ticks, c.ticks) << "ticks the request took";
      EXPECT_EQ(device.link.TicksLeft(), 10 - c.ticks);
      EXPECT_EQ(device.driver.written, "R004\r");
      // The link shows nothing itself: the job's words follow from End.
      EXPECT_TRUE(device.host.boxes.empty());
      if (way.name == std::string("EV_RXFLAG")) {
        EXPECT_EQ(device.host.portWakeUps, c.eventWakeUps) << "one wake-up a reply";
      }
      std::cout << "[ wake-ups ] " << way.name << ", " << c.what << ": " << device.host.portWakeUps
                << " by the port, " << device.host.ticks << " ticks\n";

      const bool unplugged = c.end == AnswerEnd::LineLost;
      if (!unplugged) device.driver.Arrive("X");  // after the wait: never part of an answer
      device.link.CloseLink();
      EXPECT_EQ(device.driver.pendingAtClose, 0) << "the wait was given back before the close";
      EXPECT_FALSE(device.driver.isOpen);
      if (!unplugged) {
        // The next job's connection: nothing of the last one reaches it.
        ASSERT_TRUE(device.link.OpenLink().Opened());
        const Answer next = device.Ask("R002", {{1, "OK\r"}});
        EXPECT_EQ(next.End, AnswerEnd::Complete);
        EXPECT_EQ(next.Text, "OK");
        device.link.CloseLink();
      }
      device.link.SetTrace(nullptr);
      trace.reset();

      // The way's notes for each connection, and the failure's once.
      std::vector<std::string> expected = way.notes;
      if (!c.note.empty()) expected.push_back(c.note);
      expected.push_back("close");
      if (!unplugged) {
        expected.insert(expected.end(), way.notes.begin(), way.notes.end());
        expected.push_back("close");
      }
      std::vector<std::string> notes;
      for (const std::string& note : NotesOf(file)) {
        if (note.rfind("open ", 0) != 0) notes.push_back(note);
      }
      ASSERT_EQ(notes.size(), expected.size()) << ::testing::PrintToString(notes);
      for (std::size_t i = 0; i < notes.size(); ++i) {
        EXPECT_EQ(notes[i].substr(0, expected[i].size()), expected[i]);
      }
    }
  }
}

// The port waits for the CR's event: the driver was given CR as the event
// character and EV_RXFLAG (with EV_ERR) as the mask, and a byte without CR
// leaves the wait pending.
TEST(SerialWaitWin32, TheEventCharacterIsTheCr) {
  FakeCommDriver driver;
  TSerial port;
  Win32StateOf(port).Driver = &driver;
  ASSERT_TRUE(port.Open().Opened());
  ASSERT_TRUE(port.Configure());
  EXPECT_EQ(driver.eventCharacter, 0x0D);
  EXPECT_EQ(driver.mask, static_cast<DWORD>(EV_RXFLAG | EV_ERR));
  const int event = port.PollFd();
  ASSERT_NE(event, -1);
  driver.Arrive("KT470");
  EXPECT_FALSE(Signalled(event)) << "no CR yet";
  EXPECT_EQ(port.PollFd(), event);
  EXPECT_EQ(driver.waitsStarted, 1) << "the same wait, still pending";
  driver.Arrive("\r");
  EXPECT_TRUE(Signalled(event));
  char buffer[16];
  EXPECT_EQ(std::string(buffer, port.Read(buffer, sizeof buffer)), "KT470\r");
}

// A CR that arrives while no wait is pending ends the next wait at once:
// the driver keeps the event for it.
TEST(SerialWaitWin32, AnEventBetweenTwoWaitsEndsTheNextAtOnce) {
  FakeCommDriver driver;
  TSerial port;
  Win32StateOf(port).Driver = &driver;
  ASSERT_TRUE(port.Open().Opened());
  ASSERT_TRUE(port.Configure());
  driver.Arrive("OK\r");
  EXPECT_TRUE(Signalled(port.PollFd()));
  char buffer[16];
  EXPECT_EQ(std::string(buffer, port.Read(buffer, sizeof buffer)), "OK\r");
  EXPECT_FALSE(Signalled(port.PollFd())) << "read: nothing more to wake for";
}

// Close gives a pending wait back before it closes the port, on each way;
// the byte a pending read took when the close came is not handed to the
// next connection, which starts waiting for events again.
TEST(SerialWaitWin32, CloseGivesThePendingWaitBack) {
  for (const WaitWay& way : kWays) {
    SCOPED_TRACE(way.name);
    FakeCommDriver driver;
    way.driver(driver);
    TSerial port;
    Win32StateOf(port).Driver = &driver;
    ASSERT_TRUE(port.Open().Opened());
    ASSERT_TRUE(port.Configure());
    // Up to the pending wait: the aborted one settled by a look at the port.
    int event = port.PollFd();
    if (Signalled(event)) {
      EXPECT_EQ(port.BytesWaiting(), 0u);
      event = port.PollFd();
    }
    ASSERT_NE(event, -1);
    EXPECT_FALSE(Signalled(event));
    driver.Arrive("X");
    port.Close();
    EXPECT_EQ(driver.pendingAtClose, 0);
    EXPECT_FALSE(driver.isOpen);

    driver.waits = FakeCommDriver::Waits::AsDocumented;
    driver.refusesEventCharacter = false;
    ASSERT_TRUE(port.Open().Opened());
    ASSERT_TRUE(port.Configure());
    EXPECT_EQ(Win32StateOf(port).WaitWay, SerialPlatformState::Way::Events);
    EXPECT_EQ(port.BytesWaiting(), 0u);
    const int next = port.PollFd();
    driver.Arrive("OK\r");
    EXPECT_TRUE(Signalled(next));
    char buffer[16];
    EXPECT_EQ(std::string(buffer, port.Read(buffer, sizeof buffer)), "OK\r");
  }
}

// A host that waits as the CLI does, on the real clock, and counts the
// returns of its waits.
class CountingHost : public Host {
 public:
  CountingHost()
      : waiter_([this] {
          if (onTick) onTick();
        }) {}
  std::function<void()> onTick;
  int wakeUps = 0;
  void SetStatus(const std::string&) override {}
  void SetBusyCursor(bool) override {}
  bool Confirm(const std::string&) override { return false; }
  void ProcessMessages(int portWait) override {
    ++wakeUps;
    waiter_.Wait(portWait);
  }

 protected:
  void ErrorBox(const std::string&) override {}
  void InfoBox(const std::string&) override {}

 private:
  TickWaiter waiter_;
};

// A driver that gives every wait up at once must not make the waits spin:
// the port is waited on otherwise, and a silent device costs the ten ticks
// of the time-out and hardly a wake-up more (a spinning wait: thousands).
TEST(SerialWaitWin32, ADriverThatGivesUpEveryWaitGetsAWaitThatDoesNot) {
  const struct {
    const char* what;
    FakeCommDriver::Waits waits;
    bool readsNeverWait;
    SerialPlatformState::Way way;
  } cases[] = {
      {"aborted at once", FakeCommDriver::Waits::AbortedAtOnce, false,
       SerialPlatformState::Way::OneByteRead},
      {"refused as aborted", FakeCommDriver::Waits::RefusedAsAborted, false,
       SerialPlatformState::Way::OneByteRead},
      {"aborted, and a read that does not wait", FakeCommDriver::Waits::AbortedAtOnce, true,
       SerialPlatformState::Way::Ticks},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CountingHost host;
    FakeCommDriver driver;  // outlives the link, whose port closes last
    DeviceLink link(host, [] { return PortLookup{7, "", false}; });
    host.onTick = [&link] { link.Tick(); };
    driver.waits = c.waits;
    driver.readsNeverWait = c.readsNeverWait;
    Win32StateOf(link.Serial).Driver = &driver;
    ASSERT_TRUE(link.OpenLink().Opened());
    EXPECT_EQ(link.SendRequest("R004").End, AnswerEnd::TimedOut);
    EXPECT_EQ(Win32StateOf(link.Serial).WaitWay, c.way);
    std::cout << "[ wake-ups ] " << c.what << ": " << host.wakeUps << " in a time-out of 10 ticks, "
              << driver.waitsStarted << " WaitCommEvent, " << driver.readsStarted << " reads\n";
    EXPECT_LE(host.wakeUps, 14);
    EXPECT_LE(driver.waitsStarted, 1) << "a wait given up is not tried again";
  }
}

// A message loop busy for longer than a tick delivers two ticks between two
// looks at the port, here from the second look on: one tick, then pairs, so
// that the count steps over its end. The time-out still ends the wait.
TEST(SerialWaitWin32, TwoTicksBetweenTwoLooksStillEndTheWait) {
  for (const WaitWay& way : kWays) {
    SCOPED_TRACE(way.name);
    LinkOnFakeDriver device(way);
    device.host.ticksPerLook = {1, 2};
    ASSERT_TRUE(device.link.OpenLink().Opened());
    const Answer answer = device.Ask("R004", {});
    EXPECT_EQ(answer.End, AnswerEnd::TimedOut);
    EXPECT_EQ(device.host.ticks, 11) << "1 + 5 pairs: the tenth tick came in the last pair";
    EXPECT_EQ(device.link.TicksLeft(), 0);
  }
}

}  // namespace
}  // namespace q470
