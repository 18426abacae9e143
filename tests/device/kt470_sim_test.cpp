// kt470-sim keeps the contract that the fetch, send and end-to-end tests rely
// on: the replies computed from its memory, what it stores and deletes, and
// faults tied to the N-th occurrence of a command.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "device/link.h"
#include "support/recording_host.h"
#include "support/sim_process.h"
#include "support/temp_folder.h"

namespace q470 {
namespace {

namespace fs = std::filesystem;

std::string Customer(const std::string& number, const std::string& name) {
  std::string record = number + std::string(16 - number.size(), ' ') + " 1" + name;
  record.resize(42, ' ');
  return record;
}

const std::string kRecord0 = "0001\\0512403071430205  250  310";
const std::string kRecord1 = "0612412241800";
const std::string kBlock37 = "000100020003000400050006";

const std::string kMemory =
    "# two fuels, two customers, two records\n"
    "R004 KT470 Test\r\n"  // CR LF line ends are fine too
    "R002 BEREIT\n"
    "R212 ZIV-0815\n"
    "fuel 10;Erdgas E\n"
    "fuel 22;Heiz\xF6l EL\n"
    "\n"
    "capacity 3\n"
    "customer " +
    Customer("4711", "Meier") +
    "\n"
    "customer " +
    Customer("0815", "Schulze") +
    "\n"
    "record " +
    kRecord0 +
    "\n"
    "record " +
    kRecord1 +
    "\n"
    "block 37 " +
    kBlock37 + "\n";

class Sim : public ::testing::Test {
 protected:
  void SetUp() override {
    memoryFile_ = folder_.Root() / "memory.txt";
    std::ofstream(memoryFile_, std::ios::binary) << kMemory;
    host_.onTick = [this] {
      if (link_) link_->Tick();
    };
  }
  void TearDown() override {
    link_.reset();
    sim_.reset();
  }

  void Start(std::vector<std::string> args = {}) {
    link_.reset();
    sim_ = std::make_unique<test::SimProcess>(memoryFile_.string(), std::move(args));
    const std::string path = sim_->DevicePath();
    link_ = std::make_unique<DeviceLink>(host_, [path] { return PortLookup{1, path, false}; });
    ASSERT_TRUE(link_->OpenLink().Opened());
  }

  // The reply, or "<no answer>" after a time-out (the flag is cleared again
  // by reopening, so the next request goes out).
  std::string Ask(const std::string& command) {
    const Answer answer = link_->SendRequest(command);
    if (answer.Complete()) return answer.Text;
    link_->CloseLink();
    EXPECT_TRUE(link_->OpenLink().Opened());
    return "<no answer>";
  }

  test::TempFolder folder_{"sim"};
  fs::path memoryFile_;
  test::RecordingHost host_;
  std::unique_ptr<test::SimProcess> sim_;
  std::unique_ptr<DeviceLink> link_;
};

TEST_F(Sim, AnswersFromItsMemory) {
  Start();
  const struct {
    const char* command;
    std::string reply;
  } cases[] = {
      {"R004", "KT470 Test"},
      {"R002", "BEREIT"},
      {"R212", "ZIV-0815"},
      {"R402", "2"},
      {"R40101", "01;10;Erdgas E"},
      {"R40102", "02;22;Heiz\xF6l EL"},  // code page 1252 bytes unchanged
      {"R40103", "\\"},
      {"R40100", "\\"},
      {"R301", "000020000200001"},
      {"R30300001", Customer("0815", "Schulze")},
      {"R30300002", "\\"},
      {"R302    0", kRecord0},
      {"R302    1", kRecord1},
      {"R302    2", "\\"},
      {"R305   37", kBlock37},
      {"R305   38", "\\"},
      {"R999", "\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(Ask(c.command), c.reply) << c.command;
}

TEST_F(Sim, DeletesOnlyWhenUnlockedInTheSameConnectionAndStoresUntilFull) {
  Start();
  EXPECT_EQ(Ask("E593673965"), "\\");
  const std::string third = Customer("4712", "M\xFCller");
  EXPECT_EQ(Ask("W303" + third), "OK");
  EXPECT_EQ(Ask("W303" + Customer("9999", "Zuviel")), "\\");  // capacity 3 reached
  EXPECT_EQ(Ask("R30300002"), third);

  EXPECT_EQ(Ask("J3688128997"), "OK");
  EXPECT_EQ(Ask("E593673965"), "OK");
  EXPECT_EQ(Ask("R301"), "000000000000003");
  EXPECT_EQ(Ask("R305   37"), "\\");

  // A new connection starts locked.
  link_->CloseLink();
  ASSERT_TRUE(link_->OpenLink().Opened());
  EXPECT_EQ(Ask("E593673965"), "\\");
  EXPECT_EQ(Ask("W303" + third), "OK");

  sim_->Stop();
  const std::string saved = sim_->SavedMemory();
  EXPECT_NE(saved.find("\ncustomer " + third + "\n"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("\nrecord "), std::string::npos) << saved;
  EXPECT_NE(saved.find("\nfuel 22;Heiz\xF6l EL\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("\ncapacity 3\n"), std::string::npos) << saved;
}

TEST_F(Sim, FaultsHitTheNthOccurrenceOfACommand) {
  const struct {
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> exchange;
  } cases[] = {
      {{"--no-answer", "R302:2"},
       {{"R302    0", kRecord0}, {"R302    1", "<no answer>"}, {"R302    1", kRecord1}}},
      {{"--refuse", "W303"},  // a refused command is not carried out
       {{"W303" + Customer("1", "X"), "\\"}, {"R301", "000020000200001"}}},
      {{"--stray", "R004:2:X:Y"}, {{"R004", "KT470 Test"}, {"R004", "X:YKT470 Test"}}},
      {{"--late", "R004:300"}, {{"R004", "KT470 Test"}}},
      {{"--latency", "20", "--pace"}, {{"R302    0", kRecord0}}},
  };
  for (const auto& c : cases) {
    Start(c.args);
    for (const auto& [command, reply] : c.exchange) {
      EXPECT_EQ(Ask(command), reply) << c.args[0] << " " << command;
    }
  }
}

// The lines an archived image adds to the format; a value with an LF comes
// back from the saved memory in hexadecimal again.
TEST_F(Sim, PlaysAnArchivedImage) {
  std::ofstream(memoryFile_, std::ios::binary)
      << "fetched 2024-05-17 14:03:22\r\nprogram 1.2,018\r\nR004 KT470\r\nR402 3;x\r\n"
         "fuel 10;Erdgas E\r\nR401 \\\r\nfuel.hex 32323B0A4C\r\nR301 000020000000998\r\n"
         "record 0612412241800\r\nrecord.hex 31320A3334\r\nblock -2 0001\r\n"
         "block.hex 7 300A31\r\ncrc32 00000000\r\n";
  Start();
  const struct {
    const char* command;
    std::string reply;
  } cases[] = {
      {"R004", "KT470"},       {"R402", "3;x"},         {"R40101", "01;10;Erdgas E"},
      {"R40102", "\\"},        {"R40103", "03;22;\nL"}, {"R301", "000020000000998"},
      {"R302    1", "12\n34"}, {"R305   -2", "0001"},   {"R305    7", "0\n1"},
      {"R305   -7", "\\"},     {"R305    2", "\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(Ask(c.command), c.reply) << c.command;
  sim_->Stop();
  const std::string saved = sim_->SavedMemory();
  for (const char* line : {"\nrecord.hex 31320A3334\n", "\nR401 \\\n", "\nfuel.hex 32323B0A4C\n",
                           "\nblock -2 0001\n", "\nblock.hex 7 300A31\n"}) {
    EXPECT_NE(saved.find(line), std::string::npos) << line << saved;
  }
  EXPECT_EQ(saved.find("fetched"), std::string::npos);
}

// Measurements taken since the memory was saved come after its own records,
// their blocks with them; the counts follow, and so does the saved memory.
TEST_F(Sim, MeasuredFilesAddRecordsAndBlocks) {
  const fs::path measured = folder_.Root() / "measured.txt";
  std::ofstream(measured, std::ios::binary) << "record NEU\nblock 90 B90\n";
  Start({"--measured", measured.string()});
  EXPECT_EQ(Ask("R302    1"), kRecord1);
  EXPECT_EQ(Ask("R302    2"), "NEU");
  EXPECT_EQ(Ask("R305   90"), "B90");
  EXPECT_EQ(Ask("R305   37"), kBlock37);
  EXPECT_EQ(Ask("R301").substr(0, 5), "00003");
  sim_->Stop();
  EXPECT_NE(sim_->SavedMemory().find("record NEU\n"), std::string::npos);

  // Only records and blocks can have been measured.
  std::ofstream(measured, std::ios::binary) << "record NEU\ncustomer X\n";
  EXPECT_THROW(test::SimProcess sim(memoryFile_.string(), {"--measured", measured.string()}),
               std::runtime_error);
}

TEST_F(Sim, RefusesToStartOnAMemoryFileItDoesNotUnderstand) {
  std::ofstream(memoryFile_, std::ios::binary) << "R004 ok\nfuels 10;Erdgas\n";
  EXPECT_THROW(test::SimProcess sim(memoryFile_.string()), std::runtime_error);
}

}  // namespace
}  // namespace q470
