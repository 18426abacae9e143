// Waiting for the KT470 on Windows: the adapter's registry key, written
// during the wait as Windows writes it when the adapter is first plugged
// in, wakes the wait through the registry's notification; so does the
// window's WM_DEVICECHANGE; a port that the registry names but that is not
// there is waited for, and when the time runs out the box is today's.
//
// The registry case writes the adapter's real key under HKEY_LOCAL_MACHINE
// and needs the port of kt470-sim in Q470_TEST_COM: it runs only in a
// throw-away Wine prefix that sets Q470_REGISTRY_TESTS=1.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "device/device_watch.h"
#include "base/outcome.h"
#include "device/link.h"
#include "device/port_wait.h"
#include "fetch/job_link.h"
#include "support/recording_host.h"

namespace q470 {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using Clock = std::chrono::steady_clock;

const std::string kWaiting = "Warte auf KT470 …";
const std::string kCompositeDevice =
    "SYSTEM\\CurrentControlSet\\Enum\\USB\\Vid_10C4&Pid_830F&Mi_00";

int TestPort() {
  const char* text = std::getenv("Q470_TEST_COM");
  return text != nullptr ? std::atoi(text) : 0;
}

bool RegistryTestsAllowed() {
  const char* allowed = std::getenv("Q470_REGISTRY_TESTS");
  return allowed != nullptr && std::string(allowed) == "1";
}

// Longer than any of these waits should block: a notification that does
// not come shows as a wait that ran out this long.
constexpr milliseconds kLongestBlock{5000};

// Records like RecordingHost; before each wait it carries out the next step
// of the case, then blocks on the watch's event as the CLI does and counts
// whether the event or the time ended the wait.
class WaitHost : public test::RecordingHost {
 public:
  std::vector<std::function<void()>> steps;
  int waits = 0;
  int wokenByEvent = 0;
  int ranOut = 0;

  void ProcessMessagesFor(int wait, milliseconds atMost) override {
    const std::size_t step = static_cast<std::size_t>(waits++);
    if (step < steps.size()) steps[step]();
    const DWORD ended = WaitForSingleObject(
        LongToHandle(wait), static_cast<DWORD>(std::min(atMost, kLongestBlock).count()));
    ++(ended == WAIT_OBJECT_0 ? wokenByEvent : ranOut);
  }
};

PortLookup Given(int number, const std::string& path) {
  PortLookup lookup{number, path, false};
  lookup.Source = PortSource::Variable;
  return lookup;
}

TEST(PresenceWin32, APortIsThereWhileItsNameOpens) {
  EXPECT_EQ(PresenceOf("COM97"), PortPresence::Missing);
  EXPECT_EQ(PresenceOf("\\\\.\\COM97"), PortPresence::Missing);
  // Names of any other kind are left to the open.
  EXPECT_EQ(PresenceOf("\\\\.\\NUL"), PortPresence::There);
  if (TestPort() != 0) {
    EXPECT_EQ(PresenceOf(TSerial::DeviceNameFor(TestPort())), PortPresence::There);
    EXPECT_EQ(PresenceOf("COM" + std::to_string(TestPort())), PortPresence::There);
  }
}

TEST(PortWaitWin32, TheAdaptersRegistryKeyWakesTheWait) {
  if (!RegistryTestsAllowed() || TestPort() == 0) {
    GTEST_SKIP() << "writes the adapter's key; needs Q470_REGISTRY_TESTS=1 and Q470_TEST_COM";
  }
  RegDeleteTreeA(HKEY_LOCAL_MACHINE, kCompositeDevice.c_str());
  WaitHost host;
  host.steps.push_back([] {
    HKEY key = nullptr;
    const std::string port = "COM" + std::to_string(TestPort());
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE,
                              (kCompositeDevice + "\\0001_00\\Device Parameters").c_str(), 0,
                              nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, "PortName", 0, REG_SZ, reinterpret_cast<const BYTE*>(port.c_str()),
                   static_cast<DWORD>(port.size() + 1));
    RegCloseKey(key);
  });
  PortWait wait(host);
  wait.Limit = seconds(20);
  DeviceLink link(host, [&] { return wait.Find(DefaultPortFinder("")); });
  EXPECT_TRUE(link.OpenLink().Opened());
  link.CloseLink();
  RegDeleteTreeA(HKEY_LOCAL_MACHINE, kCompositeDevice.c_str());
  RegDeleteKeyA(HKEY_LOCAL_MACHINE, kCompositeDevice.c_str());
  EXPECT_EQ(host.boxes, std::vector<std::string>{});
  EXPECT_EQ(host.statuses, std::vector<std::string>{kWaiting});
  EXPECT_EQ(host.waits, 1);
  EXPECT_EQ(host.wokenByEvent, 1);
  EXPECT_EQ(host.ranOut, 0);
}

TEST(PortWaitWin32, TheWindowsDeviceChangeWakesTheWait) {
  bool pluggedIn = false;
  WaitHost host;
  host.steps.push_back([&pluggedIn] {
    pluggedIn = true;
    NoteDeviceChange();  // WM_DEVICECHANGE
  });
  PortWait wait(host);
  wait.Limit = seconds(60);
  const PortLookup found =
      wait.Find([&] { return pluggedIn ? Given(1, "\\\\.\\NUL") : PortLookup{}; });
  EXPECT_EQ(found.DevicePath, "\\\\.\\NUL");
  EXPECT_EQ(host.waits, 1);
  EXPECT_EQ(host.wokenByEvent, 1);
  EXPECT_EQ(host.ranOut, 0);
}

// The registry keeps the adapter's "PortName" after it is unplugged: that
// port is waited for as well, and after the time the box is today's.
TEST(PortWaitWin32, AnUnpluggedPortIsWaitedForAndTheBoxIsTodays) {
  WaitHost host;
  PortWait wait(host);
  wait.Limit = seconds(1);
  DeviceLink link(host, [&] { return wait.Find([] { return PortLookup{97, "", false}; }); });
  FirstFailure failure(host);
  JobLink job(link, failure);
  const Clock::time_point start = Clock::now();
  EXPECT_FALSE(job.Open());
  EXPECT_GE(Clock::now() - start, wait.Limit);
  EXPECT_EQ(host.boxes,
            std::vector<std::string>{"Fehler: KT470 nicht gefunden\nDer USB-Adapter ist "
                                     "nicht angeschlossen (COM97 gibt es nicht)."});
  EXPECT_EQ(host.statuses, (std::vector<std::string>{kWaiting, "Fehler"}));
  EXPECT_GE(host.waits, 1);
}

}  // namespace
}  // namespace q470
