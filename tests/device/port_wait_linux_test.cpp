// Waiting for the KT470 to be plugged in, on fake sysfs trees and a folder
// of the test's own in place of /dev: the port appears during the wait (as
// the kernel's node, as udev's link, in a folder udev makes first, behind a
// link of the user's own), and the wait must be woken by that and nothing
// else; a wait whose time runs out, or that the window's close ends, shows
// the box of a missing port.
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/outcome.h"
#include "device/link.h"
#include "device/port_wait.h"
#include "fetch/job_link.h"
#include "fake_sysfs.h"
#include "support/files.h"
#include "support/other_user.h"
#include "support/pty_pair.h"
#include "support/recording_host.h"
#include "support/temp_folder.h"

namespace q470 {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::seconds;
using Clock = std::chrono::steady_clock;

const std::string kWaiting = "Warte auf KT470 …";
const std::string kNotPluggedIn =
    "Fehler: KT470 USB Treiber nicht installiert !\nDas KT470 ist nicht angeschlossen. Bitte den "
    "USB-Adapter des KT470 am Computer einstecken.";

// Longer than any of these waits should block: a watch that misses what
// appeared shows as a wait that ran out this long instead of being woken.
constexpr milliseconds kLongestBlock{5000};

// Records like RecordingHost; before each wait it carries out the next step
// of the case (something appears, or the window is closed). A step that
// returns true was an event of the window's own, after which the wait
// returns at once; otherwise the wait blocks on the watch as the CLI does,
// and counts whether the watch or the time ended it.
class WaitHost : public test::RecordingHost {
 public:
  std::vector<std::function<bool()>> steps;
  int waits = 0;
  int wokenByWatch = 0;
  int ranOut = 0;

  void ProcessMessagesFor(int wait, milliseconds atMost) override {
    const std::size_t step = static_cast<std::size_t>(waits++);
    if (step < steps.size() && steps[step]()) return;
    pollfd pfd{wait, POLLIN, 0};
    const int rc = ::poll(&pfd, 1, static_cast<int>(std::min(atMost, kLongestBlock).count()));
    ++(rc > 0 ? wokenByWatch : ranOut);
  }
};

// The test's /dev and home, a device on a pseudo-terminal for the nodes to
// name, and the lookup on a fake sysfs tree whose terminals live in `dev`.
struct Machine {
  test::TempFolder root{"waitdev"};
  fs::path dev = root.Root() / "dev";
  fs::path home = root.Root() / "home";
  test::FakeSysfs sysfs;
  test::PtyPair device;

  Machine() {
    fs::create_directories(dev);
    fs::create_directories(home);
  }

  // A node for the device at `path`: a link to the pseudo-terminal, made
  // under another name and moved in, as udev makes its links.
  void MakeNode(const fs::path& path) const {
    const fs::path made = path.parent_path() / ("." + path.filename().string() + ".tmp");
    fs::create_symlink(device.SlavePath(), made);
    fs::rename(made, path);
  }

  PortLookup Lookup() const {
    PortLookup lookup = FindDevicePortIn(sysfs.Root(), "10C4", "830F", "0001");
    if (!lookup.DevicePath.empty())
      lookup.DevicePath = (dev / fs::path(lookup.DevicePath).filename()).string();
    return lookup;
  }
};

PortLookup Given(const fs::path& path) {
  PortLookup lookup;
  lookup.DevicePath = path.string();
  lookup.Number = PortNumberForDevicePath(lookup.DevicePath);
  lookup.Source = PortSource::Variable;
  return lookup;
}

struct AppearingCase {
  const char* what;
  // What is there before the wait (nothing, mostly).
  std::function<void(Machine&)> before;
  std::function<PortLookup(Machine&)> find;
  // What appears, one step per wait: the wait must be woken by each.
  std::vector<std::function<void(Machine&)>> appear;
};

TEST(PortWait, StartsAsSoonAsThePortAppears) {
  const auto nothing = [](Machine&) {};
  const AppearingCase cases[] = {
      {"the adapter plugged in: its terminal in sysfs, its node in /dev",
       nothing,
       [](Machine& m) { return m.Lookup(); },
       {[](Machine& m) {
         m.sysfs.AddUsbDevice("1-2", "10c4", "830f", "0001");
         m.sysfs.AddUsbSerialTty("1-2", "ttyUSB0");
         m.MakeNode(m.dev / "ttyUSB0");
       }}},
      {"the terminal is known, its node comes later",
       [](Machine& m) {
         m.sysfs.AddUsbDevice("1-2", "10c4", "830f", "0001");
         m.sysfs.AddUsbSerialTty("1-2", "ttyUSB3");
       },
       [](Machine& m) { return m.Lookup(); },
       {[](Machine& m) { m.MakeNode(m.dev / "ttyUSB3"); }}},
      {"udev's link that KT470_PORT names",
       nothing,
       [](Machine& m) { return Given(m.dev / "kt470"); },
       {[](Machine& m) { m.MakeNode(m.dev / "kt470"); }}},
      {"a link in folders that udev makes first",
       nothing,
       [](Machine& m) { return Given(m.dev / "serial" / "by-id" / "usb-KT470-if00-port0"); },
       {[](Machine& m) { fs::create_directory(m.dev / "serial"); },
        [](Machine& m) { fs::create_directory(m.dev / "serial" / "by-id"); },
        [](Machine& m) { m.MakeNode(m.dev / "serial" / "by-id" / "usb-KT470-if00-port0"); }}},
      {"a link of the user's own to the node the kernel makes",
       [](Machine& m) { fs::create_symlink(m.dev / "ttyUSB0", m.home / "kt470"); },
       [](Machine& m) { return Given(m.home / "kt470"); },
       {[](Machine& m) { m.MakeNode(m.dev / "ttyUSB0"); }}},
  };
  for (const AppearingCase& c : cases) {
    Machine machine;
    c.before(machine);
    WaitHost host;
    for (const auto& step : c.appear) {
      host.steps.push_back([&machine, step] {
        step(machine);
        return false;
      });
    }
    PortWait wait(host, machine.dev.string());
    wait.Limit = seconds(60);
    DeviceLink link(host, [&] { return wait.Find([&] { return c.find(machine); }); });

    EXPECT_TRUE(link.OpenLink().Opened()) << c.what;
    link.CloseLink();
    EXPECT_EQ(host.boxes, std::vector<std::string>{}) << c.what;
    EXPECT_EQ(host.statuses, std::vector<std::string>{kWaiting}) << c.what;
    EXPECT_EQ(host.waits, static_cast<int>(c.appear.size())) << c.what;
    EXPECT_EQ(host.wokenByWatch, host.waits) << c.what;
    EXPECT_EQ(host.ranOut, 0) << c.what;
  }
}

TEST(PortWait, APortThatIsThereNeedsNoWaitAndNoStatus) {
  Machine machine;
  machine.MakeNode(machine.dev / "kt470");
  WaitHost host;
  PortWait wait(host, machine.dev.string());
  wait.Limit = seconds(60);
  DeviceLink link(host, [&] { return wait.Find([&] { return Given(machine.dev / "kt470"); }); });
  EXPECT_TRUE(link.OpenLink().Opened());
  EXPECT_EQ(host.waits, 0);
  EXPECT_TRUE(host.statuses.empty());
}

struct EndCase {
  const char* what;
  seconds limit;
  bool closeTheWindow;
  bool givenPath;  // the lookup, or a path in KT470_PORT
  std::vector<std::string> boxes;
  std::vector<std::string> statuses;
};

// Without the port, the job gets the box it gets today, after the wait (or
// at once without one), and the status says that it failed.
TEST(PortWait, WithoutThePortTheBoxOfAMissingPort) {
  Machine machine;
  const std::string kt470 = (machine.dev / "kt470").string();
  const std::string notThere = "Fehler: KT470 nicht gefunden\nDie Schnittstelle " + kt470 +
                               " gibt es nicht (angegeben in der Umgebungsvariablen KT470_PORT).";
  const EndCase cases[] = {
      {"no wait", seconds(0), false, false, {kNotPluggedIn}, {}},
      {"the time ran out", seconds(1), false, false, {kNotPluggedIn}, {kWaiting, "Fehler"}},
      {"the time ran out on a given path",
       seconds(1),
       false,
       true,
       {notThere},
       {kWaiting, "Fehler"}},
      {"the window closed", seconds(60), true, false, {kNotPluggedIn}, {kWaiting, "Fehler"}},
  };
  for (const EndCase& c : cases) {
    WaitHost host;
    PortWait wait(host, machine.dev.string());
    wait.Limit = c.limit;
    if (c.closeTheWindow) {
      host.steps.push_back([&wait] {
        wait.Stop();
        return true;
      });
    }
    DeviceLink link(host, [&] {
      return wait.Find([&] { return c.givenPath ? Given(kt470) : machine.Lookup(); });
    });
    FirstFailure failure(host);
    JobLink job(link, failure);
    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(job.Open()) << c.what;
    const Clock::duration waited = Clock::now() - start;
    EXPECT_EQ(host.boxes, c.boxes) << c.what;
    EXPECT_EQ(host.statuses, c.statuses) << c.what;
    EXPECT_EQ(failure.Result().Status, ExitStatus::LinkFailed) << c.what;
    // The whole time, not a moment less; a close ends it at the first wait.
    if (c.closeTheWindow) {
      EXPECT_EQ(host.waits, 1) << c.what;
    } else {
      EXPECT_GE(waited, c.limit) << c.what;
    }
  }
}

// A node appears before udev has given it its group and access: the wait
// goes on until the access comes, and gives up after udev's moment when it
// never does, long before its own time. Run as a user who may not open
// the node (as root: in a child that has become nobody).
TEST(PortWait, ANodeWithoutAccessYetIsWaitedForUntilUdevGivesIt) {
  for (const bool accessComes : {true, false}) {
    const test::TempFolder folder{"waitaccess"};
    const fs::path port = folder.Root() / "ttyUSB0";
    // Open to look into and watch for everyone, as /dev is.
    fs::permissions(folder.Root(), fs::perms::owner_all | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read |
                                       fs::perms::others_exec);
    // The node is the child's own (it may change its mode) and, at mode 0,
    // not open to it: a file stands in, as only the mode matters here.
    test::WriteFile(port, "");
    if (::geteuid() == 0 && ::chown(port.c_str(), test::kNobody, test::kNobody) != 0) FAIL();
    const int rc = test::WithoutPermission(port.string(), [&]() -> int {
      if (::chmod(port.c_str(), 0) != 0) return 10;
      WaitHost host;
      if (accessComes) {
        host.steps.push_back([&port] {
          ::chmod(port.c_str(), 0600);  // udev's rule
          return false;
        });
      }
      PortWait wait(host, folder.Root().string());
      wait.Limit = seconds(60);
      const Clock::time_point start = Clock::now();
      const PortLookup found = wait.Find([&] { return Given(port); });
      const bool gaveUpEarly = Clock::now() - start < wait.Limit;
      if (found.DevicePath != port.string()) return 11;
      if (accessComes) {
        if (host.waits != 1 || host.wokenByWatch != 1) return 12;
        if (host.statuses != std::vector<std::string>{kWaiting}) return 13;
      } else {
        if (!gaveUpEarly || host.waits < 1) return 14;
        if (host.statuses != std::vector<std::string>{kWaiting, "Fehler"}) return 15;
      }
      return 0;
    });
    if (rc == -1) GTEST_SKIP() << "cannot become another user here";
    EXPECT_EQ(rc, 0) << (accessComes ? "access comes" : "access never comes");
  }
}

}  // namespace
}  // namespace q470
