// The registry lookup of the adapter's COM port. The cases write the
// adapter's real keys under HKEY_LOCAL_MACHINE, so they run only where that
// is harmless and allowed: in a throw-away Wine prefix that sets
// Q470_REGISTRY_TESTS=1.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "device/port_lookup.h"

namespace q470 {
namespace {

// The lookup is asked for the device with these two IDs and instance "0001". Its composite key
// carries the interface suffix and instance "0001_00", its plain key instance "0001".
constexpr const char* kUsb = "SYSTEM\\CurrentControlSet\\Enum\\USB\\";
const std::string kCompositeDevice = std::string(kUsb) + "Vid_10C4&Pid_830F&Mi_00";
const std::string kPlainDevice = std::string(kUsb) + "Vid_10C4&Pid_830F";
const std::string kCompositeKey = kCompositeDevice + "\\0001_00\\Device Parameters";
const std::string kPlainKey = kPlainDevice + "\\0001\\Device Parameters";

// A "PortName" value; `type` REG_NONE stands for a key without the value.
struct Value {
  // REG_SZ, REG_EXPAND_SZ and REG_DWORD are written as values; REG_NONE writes none.
  DWORD type;
  std::string data;
};
Value Text(const std::string& text) { return {REG_SZ, text}; }
const Value kNoValue{REG_NONE, ""};

// Creates the key with any missing parents and, unless the type is REG_NONE, sets "PortName".
// False if either step fails.
bool Write(const std::string& keyPath, const Value& value) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                      &key, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  LONG rc = ERROR_SUCCESS;
  // A REG_DWORD is written as the number 5, whatever `data` holds, so the lookup meets a port that
  // is not text.
  if (value.type == REG_DWORD) {
    const DWORD number = 5;
    rc = RegSetValueExA(key, "PortName", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                        sizeof number);
  } else if (value.type != REG_NONE) {
    // With its terminating NUL, as the system stores text.
    rc = RegSetValueExA(key, "PortName", 0, value.type,
                        reinterpret_cast<const BYTE*>(value.data.c_str()),
                        static_cast<DWORD>(value.data.size() + 1));
  }
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

// Errors are ignored, so removing keys that are not there does no harm.
void RemoveBothKeys() {
  RegDeleteTreeA(HKEY_LOCAL_MACHINE, kCompositeDevice.c_str());
  RegDeleteKeyA(HKEY_LOCAL_MACHINE, kCompositeDevice.c_str());
  RegDeleteTreeA(HKEY_LOCAL_MACHINE, kPlainDevice.c_str());
  RegDeleteKeyA(HKEY_LOCAL_MACHINE, kPlainDevice.c_str());
}

// Every test starts and ends with neither adapter key in the registry.
class PortLookupWin32 : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without Q470_REGISTRY_TESTS=1 each test is skipped before it touches the registry.
    const char* allowed = std::getenv("Q470_REGISTRY_TESTS");
    if (allowed == nullptr || std::string(allowed) != "1") {
      GTEST_SKIP() << "writes the adapter's keys; set Q470_REGISTRY_TESTS=1 in a throw-away prefix";
    }
    RemoveBothKeys();
  }
  void TearDown() override { RemoveBothKeys(); }
};

// The IDs and instance match the keys above.
PortLookup LookupAll() { return FindDevicePort("10C4", "830F", "0001"); }
// 0 stands for no usable port, as the cases below expect.
int Lookup() { return LookupAll().Number; }

TEST_F(PortLookupWin32, PortNamesAndKeys) {
  const struct {
    const char* what;
    std::optional<Value> composite;
    std::optional<Value> plain;
    int port;
    // Together with `port` 0 this tells a known adapter whose port is unusable from no key at all.
    bool knownWithoutPort;  // the adapter has a key, but no usable port
  } cases[] = {
      {"COM5", Text("COM5"), {}, 5, false},
      {"COM12", Text("COM12"), {}, 12, false},
      {"COM99", Text("COM99"), {}, 99, false},
      {"COM100 is out of range", Text("COM100"), {}, 0, true},
      {"COM0 is out of range", Text("COM0"), {}, 0, true},
      {"COM alone", Text("COM"), {}, 0, true},
      {"empty", Text(""), {}, 0, true},
      {"only four characters count: COM1234", Text("COM1234"), {}, 0, true},
      {"expandable text", Value{REG_EXPAND_SZ, "COM8"}, {}, 8, false},
      {"only the plain key", {}, Text("COM4"), 4, false},
      {"both keys: the composite one wins", Text("COM3"), Text("COM7"), 3, false},
      {"an unusable composite name falls back", Text("COMX"), Text("COM4"), 4, false},
      {"a composite key without the value falls back", kNoValue, Text("COM6"), 6, false},
      {"a value that is not text ends the search", Value{REG_DWORD, ""}, Text("COM4"), 0, true},
      {"a plain key without the value: no driver gave a port", {}, kNoValue, 0, true},
      {"no key at all", {}, {}, 0, false},
  };
  // Each case clears both keys first, so no value from an earlier case counts.
  for (const auto& c : cases) {
    RemoveBothKeys();
    if (c.composite) {
      ASSERT_TRUE(Write(kCompositeKey, *c.composite)) << c.what;
    }
    if (c.plain) {
      ASSERT_TRUE(Write(kPlainKey, *c.plain)) << c.what;
    }
    // For example, "COMX" in the composite key and "COM4" in the plain one give 4. A REG_DWORD in
    // the composite key gives 0 with the adapter known, even with "COM4" beside it.
    const PortLookup found = LookupAll();
    EXPECT_EQ(found.Number, c.port) << c.what;
    EXPECT_EQ(found.AdapterWithoutTty, c.knownWithoutPort) << c.what;
  }
}

// Only the adapter's own key tells that Windows knows it: one without the
// parameters a driver writes is ours, another instance's is not.
TEST_F(PortLookupWin32, AnAdapterWithoutPortIsToldFromNoAdapter) {
  // Instance 0002 is another instance: its key, even with the driver's parameters, does not make
  // the adapter known.
  HKEY key = nullptr;
  ASSERT_EQ(
      RegCreateKeyExA(HKEY_LOCAL_MACHINE, (kPlainDevice + "\\0002\\Device Parameters").c_str(), 0,
                      nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
      ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_FALSE(LookupAll().AdapterWithoutTty) << "another instance";
  // Instance 0001 itself, without "Device Parameters", makes the adapter known without a port.
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, (kPlainDevice + "\\0001").c_str(), 0, nullptr, 0,
                            KEY_SET_VALUE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
  const PortLookup found = LookupAll();
  EXPECT_EQ(found.Number, 0);
  EXPECT_TRUE(found.AdapterWithoutTty);
}

TEST_F(PortLookupWin32, KeyNamesCompareWithoutRegardToCase) {
  // Registry key names compare without regard to case, so the upper-case spelling is found like
  // the mixed one.
  ASSERT_TRUE(
      Write(std::string(kUsb) + "VID_10C4&PID_830F\\0001\\DEVICE PARAMETERS", Text("COM9")));
  EXPECT_EQ(Lookup(), 9);
}

TEST_F(PortLookupWin32, TheLookupIsNotCached) {
  // Each lookup reads the registry again. A changed "PortName" or removed keys show in the next
  // call.
  ASSERT_TRUE(Write(kPlainKey, Text("COM4")));
  EXPECT_EQ(Lookup(), 4);
  ASSERT_TRUE(Write(kPlainKey, Text("COM11")));
  EXPECT_EQ(Lookup(), 11) << "the adapter moved to another port";
  RemoveBothKeys();
  EXPECT_EQ(Lookup(), 0);
}

}  // namespace
}  // namespace q470
