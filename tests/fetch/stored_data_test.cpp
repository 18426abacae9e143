// The reading after the device has named itself, against a device given as
// a table of replies: what goes into the fuel and customer tables, and
// where reading stops.
#include "fetch/stored_data.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/recording_host.h"

namespace q470 {
namespace {

// Replies are looked up by the exact command text, and every command is logged in order, even ones
// that are refused.
struct TableDevice {
  std::map<std::string, std::string> replies;  // a refusal for anything else
  std::vector<std::string> asked;

  Requester Requests() {
    return [this](const std::string& command) {
      asked.push_back(command);
      const auto reply = replies.find(command);
      // Any unknown command gets the refusal "\" with a complete end, which is what ends the fuel
      // and customer loops.
      return Answer{AnswerEnd::Complete, reply == replies.end() ? "\\" : reply->second};
    };
  }
};

// The read is done as a Ziv fetch on a fixed date, the host's texts are thrown away, and the read
// must end Complete.
std::unique_ptr<FetchState> Read(TableDevice& device) {
  test::RecordingHost host;
  auto state = std::make_unique<FetchState>();
  EXPECT_EQ(ReadStoredData(device.Requests(), host, *state, FileType::Ziv,
                           [] { return FetchTime{Date{2024, 3, 7}}; }),
            ReadEnd::Complete);
  return state;
}

// The same 16 + 2 + name layout as a device record padded to 42, with the name always "Name" and
// no "customer " prefix.
std::string CustomerReply(const std::string& number, const std::string& sourceNo) {
  std::string r = number + std::string(16 - number.size(), ' ') + sourceNo + "Name";
  r.resize(42, ' ');
  return r;
}

TEST(StoredData, FuelsAndCustomersGoIntoTheirTables) {
  TableDevice device{{{"R402", "2"},
                      {"R40101", "01;10;Erdgas E"},
                      {"R40102", "02;20;Heiz\xF6l EL"},
                      {"J3688128997", "OK"},
                      {"R301", "000000000300997"},
                      {"R30300000", CustomerReply("4711", " 3")},
                      {"R30300001", CustomerReply("0815", "12")},
                      {"R30300002", CustomerReply("  42  ", " 1")}},
                     {}};
  // The first five digits of R301, "00000", give MeasurementCount 0, and the next five, "00003",
  // give CustomerCount 3.
  const auto f = Read(device);
  ASSERT_EQ(f->FuelCount, 2);
  // FuelTable is indexed from 1, so the second fuel is at [2], while CustomerTable starts at [0].
  EXPECT_EQ(f->FuelTable[2].Code, 20);
  EXPECT_EQ(f->FuelTable[2].Name, "Heiz\xF6l EL");
  EXPECT_EQ(f->MeasurementCount, 0);
  EXPECT_EQ(f->CustomerCount, 3);
  EXPECT_EQ(f->CustomersRead, 3);
  EXPECT_EQ(f->CustomerTable[0].Number, "4711");
  EXPECT_EQ(f->CustomerTable[0].SourceNo, 3);
  // "  42  " is read as "42", and SourceNo " 1" as 1.
  EXPECT_EQ(f->CustomerTable[2].Number, "42");
  EXPECT_EQ(f->CustomerTable[2].SourceNo, 1);
}

TEST(StoredData, SixteenFuelsAtMostNamesOfSixtyCharacters) {
  TableDevice device{{{"R402", "20;x"},
                      {"R40101", "01;1;" + std::string(70, 'N')},
                      {"R40102", "02;2"},
                      {"R301", "000000000000999"}},
                     {}};
  for (int i = 3; i <= 20; ++i) {
    // Pads to two digits, so 3 gives "03" and the command is R40103.
    const std::string k = (i < 10 ? "0" : "") + std::to_string(i);
    device.replies["R401" + k] = k + ";" + std::to_string(i) + ";F" + std::to_string(i);
  }
  const auto f = Read(device);
  EXPECT_EQ(f->FuelCount, 16);
  // 20 fuels are reported but only 16 are read, and a name of 70 characters is cut to 60; "02;2"
  // has no name field, so the name is empty.
  EXPECT_EQ(f->FuelTable[1].Name, std::string(60, 'N'));
  EXPECT_EQ(f->FuelTable[2].Code, 2);
  EXPECT_EQ(f->FuelTable[2].Name, "");
  EXPECT_EQ(f->FuelTable[16].Name, "F16");
}

TEST(StoredData, CustomersEndAtTheFirstRefusalOrTheTablesEnd) {
  TableDevice refusing{{{"R301", "000000000300997"}, {"R30300000", CustomerReply("4711", " 3")}},
                       {}};
  const auto f = Read(refusing);
  EXPECT_EQ(f->CustomerCount, 3);
  EXPECT_EQ(f->CustomersRead, 1);

  TableDevice many{{{"R301", "000000200000000"}}, {}};
  for (int i = 0; i < 1005; ++i) {
    char command[16];
    // %05d gives five digits, so 7 becomes "R30300007".
    std::snprintf(command, sizeof command, "R303%05d", i);
    many.replies[command] = CustomerReply(std::to_string(i), " 1");
  }
  const auto g = Read(many);
  // The count of 2000 is more than the table holds, so indexes 0 to 1000 are read, 1001 in all.
  EXPECT_EQ(g->CustomersRead, 1001);
  EXPECT_EQ(g->CustomerTable[1000].Number, "1000");
  EXPECT_EQ(many.asked.back(), "R30301000");
}

}  // namespace
}  // namespace q470
