// What a send stores, a fetch reads back: the customers of a customer file
// arrive in the fetched customer table, numbers and source numbers intact.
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

std::string CustomerLine(const std::string& name, const std::string& number,
                         const std::string& sourceNo) {
  return FitWidth(name, 40) + FitWidth(number, 16) + sourceNo;
}

TEST(RoundTrip, SentCustomersComeBackInTheFetch) {
  const test::TempFolder folder("roundtrip");
  const fs::path& dir = folder.Root();
  std::ofstream(dir / "empty-device.txt") << "R004 KT470\nrecord 0512403071430205  250  310\n";
  const std::vector<std::string> sent = {
      CustomerLine("Meier Hans", "4711", " 3"),
      CustomerLine("  M\xFCller J\xFCrgen", "0815-A", "12"),
      CustomerLine("", "", ""),  // blank line: skipped
      CustomerLine("Ein sehr langer Kundenname der abgeschnitten wird", "1234567890123456", "7"),
  };
  {
    std::ofstream file(dir / "kunden.dat", std::ios::binary);
    for (const auto& line : sent) file << line << "\r\n";
  }

  test::SimProcess sim((dir / "empty-device.txt").string());
  test::RecordingHost host;
  const std::string port = sim.DevicePath();
  AppCore app(
      host,
      [port] {
        return PortLookup{1, port, false};
      },
      dir.string() + "/");
  host.onTick = [&app] { app.OnTick(); };

  app.RunSend((dir / "kunden.dat").string(), FileType::Kompatibel, false);
  ASSERT_EQ(host.LastStatus(), "Fertig");
  app.RunFetch((dir / "mess.dat").string(), FileType::Ziv);
  ASSERT_EQ(host.LastStatus(), "Fertig");
  EXPECT_TRUE(host.boxes.empty());

  const FetchState& f = app.Fetch;
  EXPECT_EQ(f.MeasurementCount, 0) << "the send deletes the measurements";
  ASSERT_EQ(f.CustomerCount, 3);
  const struct {
    std::string number;
    int sourceNo;
  } expected[] = {{"4711", 3}, {"0815-A", 12}, {"1234567890123456", 7}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(f.CustomerTable[i].Number, expected[i].number) << i;
    EXPECT_EQ(f.CustomerTable[i].SourceNo, expected[i].sourceNo) << i;
  }
  sim.Stop();
  // The device stores the name's first 24 characters, without leading blanks, as bytes.
  EXPECT_NE(sim.SavedMemory().find("M\xFCller J\xFCrgen"), std::string::npos);
}

}  // namespace
}  // namespace q470
