// Finding the adapter's terminal in fake sysfs trees, and the path a user
// gives winning over the lookup.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "device/port_lookup.h"
#include "fake_sysfs.h"

namespace q470 {
namespace {

using test::FakeSysfs;

// Queries with upper-case IDs while the fake devices below are added in lower case, so every
// lookup test here also relies on the IDs matching regardless of case.
PortLookup Lookup(const FakeSysfs& sysfs) {
  return FindDevicePortIn(sysfs.Root(), "10C4", "830F", "0001");
}

TEST(PortLookupLinux, FindsTheAdaptersTerminal) {
  FakeSysfs sysfs;
  sysfs.AddUsbDevice("1-2", "10c4", "830f", "0001");
  sysfs.AddUsbSerialTty("1-2", "ttyUSB3");
  const PortLookup found = Lookup(sysfs);
  // Number is one more than the node's own number: ttyUSB3 gives 4.
  EXPECT_EQ(found.Number, 4);
  EXPECT_EQ(found.DevicePath, "/dev/ttyUSB3");
  EXPECT_FALSE(found.AdapterWithoutTty);
}

// An ACM terminal sits on the interface rather than under a usb-serial port, and it is found all
// the same; ttyACM0 gives number 1.
TEST(PortLookupLinux, FindsATerminalWhoseDeviceIsTheInterface) {
  FakeSysfs sysfs;
  sysfs.AddUsbDevice("3-1", "10c4", "830f", "0001");
  sysfs.AddAcmTty("3-1", "ttyACM0");
  const PortLookup found = Lookup(sysfs);
  EXPECT_EQ(found.Number, 1);
  EXPECT_EQ(found.DevicePath, "/dev/ttyACM0");
}

TEST(PortLookupLinux, AbsentAdapterGivesZero) {
  FakeSysfs sysfs;
  sysfs.AddUsbDevice("1-1", "10c4", "ea60", "0001");  // an ordinary CP2102
  sysfs.AddUsbSerialTty("1-1", "ttyUSB0");
  sysfs.AddUsbDevice("1-3", "10c4", "830f", "0002");  // another instance
  sysfs.AddUsbSerialTty("1-3", "ttyUSB1");
  const PortLookup found = Lookup(sysfs);
  // Neither device matches all three IDs, so Number is 0 and the path empty; both have terminals,
  // so AdapterWithoutTty stays false.
  EXPECT_EQ(found.Number, 0);
  EXPECT_EQ(found.DevicePath, "");
  EXPECT_FALSE(found.AdapterWithoutTty);
}

// Our adapter with no terminal still gives Number 0, but AdapterWithoutTty lets the caller tell it
// apart from an adapter that is absent.
TEST(PortLookupLinux, AdapterWithoutDriverIsToldApart) {
  FakeSysfs sysfs;
  sysfs.AddUsbDevice("1-4", "10c4", "830f", "0001");
  const PortLookup found = Lookup(sysfs);
  EXPECT_EQ(found.Number, 0);
  EXPECT_TRUE(found.AdapterWithoutTty);
}

// A foreign adapter on a lower node (ttyUSB0) does not win over ours on ttyUSB1.
TEST(PortLookupLinux, TwoAdaptersChooseOursThenTheLowestNumber) {
  FakeSysfs foreignFirst;
  foreignFirst.AddUsbDevice("1-1", "10c4", "ea60", "0001");
  foreignFirst.AddUsbSerialTty("1-1", "ttyUSB0");
  foreignFirst.AddUsbDevice("1-2", "10c4", "830f", "0001");
  foreignFirst.AddUsbSerialTty("1-2", "ttyUSB1");
  EXPECT_EQ(Lookup(foreignFirst).DevicePath, "/dev/ttyUSB1");

  // Two of ours: by number, not by name (ttyUSB10 sorts before ttyUSB2).
  FakeSysfs twoOfOurs;
  twoOfOurs.AddUsbDevice("1-1", "10c4", "830f", "0001");
  twoOfOurs.AddUsbSerialTty("1-1", "ttyUSB10");
  twoOfOurs.AddUsbDevice("1-2", "10c4", "830f", "0001");
  twoOfOurs.AddUsbSerialTty("1-2", "ttyUSB2");
  const PortLookup found = Lookup(twoOfOurs);
  EXPECT_EQ(found.DevicePath, "/dev/ttyUSB2");
  EXPECT_EQ(found.Number, 3);
}

// A sysfs root that does not exist is read as no adapter at all, not as an adapter without a
// terminal.
TEST(PortLookupLinux, MissingSysfsGivesZero) {
  const PortLookup found = FindDevicePortIn("/nonexistent-sysfs", "10C4", "830F", "0001");
  EXPECT_EQ(found.Number, 0);
  EXPECT_FALSE(found.AdapterWithoutTty);
}

// Trailing digits plus one, capped at 99 (98, 99 and 150 all give 99); a path with no trailing
// digits, even an empty one, gives 1; COM names keep their number, and COM100, out of range, gives
// 1.
TEST(PortNumber, IsOneMoreThanTheNodesNumberWithinOneToNinetyNine) {
  const struct {
    const char* path;
    int number;
  } cases[] = {
      {"/dev/ttyUSB0", 1},
      {"/dev/ttyUSB11", 12},
      {"/dev/ttyUSB98", 99},
      {"/dev/ttyUSB99", 99},
      {"/dev/ttyUSB150", 99},
      {"/dev/ttyACM2", 3},
      {"/dev/pts/3", 4},
      {"/dev/kt470", 1},
      {"/tmp/port5", 1},
      {"", 1},
      // Windows ports given by name keep their own number.
      {"COM15", 15},
      {"com7", 7},
      {"\\\\.\\COM5", 5},
      {"COM100", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(PortNumberForDevicePath(c.path), c.number) << c.path;
}

class PortOverride : public ::testing::Test {
 protected:
  // Unsetting KT470_PORT keeps a value set by one test from reaching later tests in the same
  // process.
  void TearDown() override { ::unsetenv("KT470_PORT"); }
};

// The path handed to DefaultPortFinder wins over KT470_PORT: ttyUSB4 gives number 5, from the
// Option source.
TEST_F(PortOverride, GivenPathWinsOverTheEnvironment) {
  ::setenv("KT470_PORT", "/dev/pts/7", 1);
  const PortLookup given = DefaultPortFinder("/dev/ttyUSB4")();
  EXPECT_EQ(given.DevicePath, "/dev/ttyUSB4");
  EXPECT_EQ(given.Number, 5);
  EXPECT_EQ(given.Source, PortSource::Option);
}

// The finder is made before KT470_PORT is set yet still sees it, so the variable is read on each
// call: /dev/pts/7 gives 8, /tmp/kt470 gives 1, and once it is unset the source falls back to
// Lookup.
TEST_F(PortOverride, EnvironmentIsReadAtEveryLookup) {
  const PortFinder finder = DefaultPortFinder("");
  ::setenv("KT470_PORT", "/dev/pts/7", 1);
  EXPECT_EQ(finder().DevicePath, "/dev/pts/7");
  EXPECT_EQ(finder().Number, 8);
  EXPECT_EQ(finder().Source, PortSource::Variable);
  ::setenv("KT470_PORT", "/tmp/kt470", 1);
  EXPECT_EQ(finder().DevicePath, "/tmp/kt470");
  EXPECT_EQ(finder().Number, 1);
  ::unsetenv("KT470_PORT");
  EXPECT_EQ(finder().Source, PortSource::Lookup);
}

}  // namespace
}  // namespace q470
