// What a send stores, a fetch reads back: the customers of a customer file
// arrive in the fetched file, numbers and source numbers intact.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "base/scan.h"
#include "app/app_core.h"
#include "support/recording_host.h"
#include "support/sim_process.h"
#include "support/temp_folder.h"

namespace q470 {
namespace {

namespace fs = std::filesystem;

// Builds one fixed-width customer row: the name fitted to 40 columns, the number to 16, then the
// source number as given.
std::string CustomerLine(const std::string& name, const std::string& number,
                         const std::string& sourceNo) {
  return FitWidth(name, 40) + FitWidth(number, 16) + sourceNo;
}

// The finder ignores any search and always reports the simulator's device path, so the app talks
// to the simulator and nothing else.
PortFinder Port(const std::string& path) {
  return [path] { return PortLookup{1, path, false}; };
}

TEST(RoundTrip, SentCustomersComeBackInTheFetch) {
  const test::TempFolder folder("roundtrip");
  const fs::path& dir = folder.Root();
  // The device starts with one measurement record, which the assertion after the send expects to
  // be gone.
  std::ofstream(dir / "empty-device.txt") << "R004 KT470\nrecord 0512403071430205  250  310\n";
  const std::vector<std::string> sent = {
      CustomerLine("Meier Hans", "4711", " 3"),
      CustomerLine("  M\xFCller J\xFCrgen", "0815-A", "12"),
      CustomerLine("", "", ""),  // blank line: skipped
      CustomerLine("Ein sehr langer Kundenname der abgeschnitten wird", "1234567890123456", "7"),
  };
  {
    std::ofstream file(dir / "kunden.dat", std::ios::binary);
    // Binary mode keeps the CRLF line ends as written on every platform.
    for (const auto& line : sent) file << line << "\r\n";
  }

  std::string stored;
  {
    test::SimProcess sim((dir / "empty-device.txt").string());
    test::RecordingHost host;
    AppCore app(host, Port(sim.DevicePath()), dir.string() + "/");
    host.onTick = [&app] { app.OnTick(); };
    app.RunSend((dir / "kunden.dat").string(), FileType::Kompatibel, false);
    ASSERT_EQ(host.LastStatus(), "Fertig");
    EXPECT_TRUE(host.boxes.empty());
    // The simulator is stopped before its memory is taken, so the memory read back is what it held
    // after the send.
    sim.Stop();
    stored = sim.SavedMemory();
  }
  // The device stores the name's first 24 characters, without leading blanks, as bytes.
  EXPECT_NE(stored.find("M\xFCller J\xFCrgen"), std::string::npos);
  EXPECT_EQ(stored.find("record "), std::string::npos) << "the send deletes the measurements";

  // A measurement for each stored customer, and the fetch's file names them.
  for (const char* customer : {"0001", "0002", "0003"}) {
    // Adds one measurement for each of the three non-blank customers, in the order they were sent;
    // the blank row was never stored.
    stored += std::string("record ") + customer + "\\0512403071430205  250  310\n";
  }
  std::ofstream(dir / "measured.txt", std::ios::binary) << stored;
  test::SimProcess sim((dir / "measured.txt").string());
  test::RecordingHost host;
  AppCore app(host, Port(sim.DevicePath()), dir.string() + "/");
  host.onTick = [&app] { app.OnTick(); };
  app.RunFetch((dir / "mess.dat").string(), FileType::Kompatibel);
  ASSERT_EQ(host.LastStatus(), "Fertig");
  EXPECT_TRUE(host.boxes.empty());

  std::ifstream saved(dir / "mess.dat", std::ios::binary);
  std::vector<std::string> customers;
  for (std::string line; std::getline(saved, line);) {
    // Keeps each line up to the first ';' after ";;". For example, "4711;;3;…" gives find(";;") =
    // 4 and the next ';' at 7, so substr(0, 8) is "4711;;3;".
    customers.push_back(line.substr(0, line.find(';', line.find(";;") + 2) + 1));
  }
  // The source number " 3" comes back as "3", and the 16-digit number survives whole.
  EXPECT_EQ(customers, (std::vector<std::string>{"4711;;3;", "0815-A;;12;", "1234567890123456;;7;"}));
}

}  // namespace
}  // namespace q470
