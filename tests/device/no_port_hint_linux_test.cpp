// What the user is told when the link finds no port, from fake sysfs trees:
// the adapter not plugged in, plugged in without a driver for it, or a port
// that exists but will not open. The first line and the exit status stay the
// same in all cases; the second line says which one it is.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "device/link.h"
#include "fetch/job_link.h"
#include "fake_sysfs.h"
#include "support/recording_host.h"
#include "support/temp_folder.h"

namespace q470 {
namespace {

namespace fs = std::filesystem;

const std::string kNoDriverBox = "Fehler: KT470 USB Treiber nicht installiert !\n";

TEST(NoPortHint, SaysWhichOfTheThreeCasesItIs) {
  const test::TempFolder devices{"dev"};
  const std::string missingNode = (devices.Root() / "ttyUSB3").string();
  const struct {
    const char* what;
    void (*plugIn)(test::FakeSysfs&);
    std::string box;
  } cases[] = {
      {"only another CP210x and another instance of ours",
       [](test::FakeSysfs& sysfs) {
         sysfs.AddUsbDevice("1-1", "10c4", "ea60", "0001");
         sysfs.AddUsbSerialTty("1-1", "ttyUSB0");
         sysfs.AddUsbDevice("1-3", "10c4", "830f", "0002");
       },
       kNoDriverBox +
           "Das KT470 ist nicht angeschlossen. Bitte den USB-Adapter des KT470 am Computer "
           "einstecken."},
      {"the adapter, but no terminal for it",
       [](test::FakeSysfs& sysfs) { sysfs.AddUsbDevice("1-4", "10c4", "830f", "0001"); },
       kNoDriverBox +
           "Das KT470 ist angeschlossen, aber der Treiber kennt es nicht. Abhilfe: das Paket "
           "quillon470 installieren (es bringt die udev-Regel mit), dann den USB-Adapter aus- und "
           "wieder einstecken oder „sudo udevadm trigger --action=add --subsystem-match=usb "
           "--attr-match=idVendor=10c4“ ausführen."},
      // The terminal is found, so the box is the one of a port that would
      // not open, with its own reason.
      {"the adapter's terminal, whose node is missing",
       [](test::FakeSysfs& sysfs) {
         sysfs.AddUsbDevice("1-2", "10c4", "830f", "0001");
         sysfs.AddUsbSerialTty("1-2", "ttyUSB3");
       },
       "Fehler: KT470 nicht gefunden\nDer USB-Adapter ist nicht angeschlossen (" + missingNode +
           " gibt es nicht)."},
  };
  for (const auto& c : cases) {
    test::FakeSysfs sysfs;
    c.plugIn(sysfs);
    test::RecordingHost host;
    // The lookup's /dev is the test's own folder, where the node is missing.
    DeviceLink link(host, [&sysfs, &devices] {
      PortLookup lookup = FindDevicePortIn(sysfs.Root(), "10C4", "830F", "0001");
      if (!lookup.DevicePath.empty())
        lookup.DevicePath = (devices.Root() / fs::path(lookup.DevicePath).filename()).string();
      return lookup;
    });
    FirstFailure failure(host);
    JobLink job(link, failure);
    EXPECT_FALSE(job.Open()) << c.what;
    EXPECT_TRUE(link.Failed()) << c.what;
    EXPECT_EQ(host.boxes, std::vector<std::string>{c.box}) << c.what;
    EXPECT_EQ(failure.Result().Status, ExitStatus::LinkFailed) << c.what;
  }
}

}  // namespace
}  // namespace q470
