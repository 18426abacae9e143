// The send against a simulated KT470 on a pseudo-terminal: the commands in
// their order, the records byte for byte as the device stores them, the
// status texts, and the ways the send ends early.
#include "send/send_job.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/app_core.h"
#include "support/recording_host.h"
#include "support/sim_process.h"
#include "support/temp_folder.h"

namespace q470 {
namespace {

using Lines = std::vector<std::string>;

constexpr FileType kPlainItem = FileType::Kompatibel;
constexpr FileType kZivItem = FileType::Ziv;

std::string Fixture(const std::string& name) { return std::string(Q470_SEND_FIXTURES "/") + name; }

// A record as the device stores it: number 16, SourceNo 2, name 24.
std::string Record(const std::string& number, const std::string& sourceNo,
                   const std::string& name) {
  return number + std::string(16 - number.size(), ' ') + sourceNo + name +
         std::string(24 - name.size(), ' ');
}

// What every send asks before the first record.
const Lines kOpening{"R004", "R002", "J3688128997", "E593673965"};

Lines Commands(const Lines& records) {
  Lines commands = kOpening;
  for (const std::string& r : records) commands.push_back("W303" + r);
  return commands;
}

// A device that already holds a customer and a measurement, so that the
// send's clearing shows.
const Lines kDeviceMemory{
    "R004 KT470 V2.10",
    "customer " + Record("9999", " 9", "Alter Kunde"),
    "record 0512403071430205  250  310",
};

class SendJob : public ::testing::Test {
 protected:
  void TearDown() override {
    app_.reset();
    sim_.reset();
  }

  void StartDevice(Lines simArgs = {}, const Lines& memory = kDeviceMemory) {
    std::string text;
    for (const std::string& line : memory) text += line + "\n";
    const std::string memoryFile = folder_.Write("memory.txt", text);
    sim_ = std::make_unique<test::SimProcess>(memoryFile, std::move(simArgs));
    const std::string path = sim_->DevicePath();
    app_ = std::make_unique<AppCore>(
        host_,
        [this, path] {
          ++portLookups_;
          return PortLookup{1, path, false};
        },
        folder_.Path(""));
    // The exchange itself, as a send without the archive has it; the
    // backup before the delete has tests of its own.
    app_->ArchiveEnabled = false;
    host_.onTick = [this] { app_->OnTick(); };
  }

  // How the send ended (also kept in outcome_).
  void Send(const std::string& file, FileType itemIndex = kPlainItem,
            Job commandLineJob = Job::None) {
    const std::optional<Outcome> outcome =
        app_->RunSend(file, itemIndex, commandLineJob != Job::None);
    ASSERT_TRUE(outcome);
    outcome_ = *outcome;
  }
  Outcome outcome_;

  // The customer records the device holds once it is switched off.
  Lines StoredCustomers() { return sim_->StoredCustomers(); }

  Lines Statuses(const Lines& between) {
    Lines statuses{"Starten"};
    statuses.insert(statuses.end(), between.begin(), between.end());
    return statuses;
  }

  // The send has closed the link and given the cursor back.
  void ExpectLinkReleased() {
    EXPECT_FALSE(app_->Link.Serial.Ready) << "the port must be released after the send";
    EXPECT_FALSE(host_.busy);
  }

  test::TempFolder folder_;
  test::RecordingHost host_;
  int portLookups_ = 0;
  std::unique_ptr<test::SimProcess> sim_;
  std::unique_ptr<AppCore> app_;
};

TEST_F(SendJob, WritesTheWorkedExampleByteForByte) {
  StartDevice();
  Send(Fixture("beispiel.txt"));

  const std::string record =
      "12345           "
      " 7"
      "Meier Hans              ";
  EXPECT_EQ(sim_->Log(), Commands({record}));
  EXPECT_EQ(sim_->Log().back().size(), 46u);
  EXPECT_EQ(host_.statuses, Statuses({"Kundennummer 0", "Fertig"}));
  EXPECT_TRUE(host_.boxes.empty());
  EXPECT_EQ(outcome_.Status, ExitStatus::Ok);
  ExpectLinkReleased();
  EXPECT_EQ(StoredCustomers(), Lines{record}) << "the old customer must be gone";
}

TEST_F(SendJob, SkipsBlankLinesButCountsThem) {
  StartDevice();
  Send(Fixture("leerzeilen.txt"));

  EXPECT_EQ(sim_->Log(),
            Commands({Record("12345", " 7", "Meier Hans"), Record("0815", "12", "Schulze Eva")}));
  EXPECT_EQ(host_.statuses, Statuses({"Kundennummer 0", "Kundennummer 1", "Kundennummer 2",
                                      "Kundennummer 3", "Fertig"}));
  EXPECT_TRUE(host_.boxes.empty());
}

TEST_F(SendJob, SendsUmlautsAsTheirCodePage1252Bytes) {
  StartDevice();
  Send(Fixture("umlaute.txt"));

  const Lines records{Record("4711", " 1", "M\xfcller J\xfcrgen"),
                      Record("4712", " 2",
                             "B\xe4"
                             "cker \xd6zlem"),
                      Record("4713", " 3", "Wei\xdf \xc4rger \xdc")};
  EXPECT_EQ(sim_->Log(), Commands(records));
  EXPECT_EQ(StoredCustomers(), records);
}

TEST_F(SendJob, ConvertsAZivFile) {
  StartDevice();
  Send(Fixture("ziv.txt"), kZivItem);

  // The second customer has no number line of its own; the empty line ends
  // the customer data, so the third name never arrives.
  const Lines records{Record("12345", " 7", "Meier Hans"), Record("12345", " 3", "Schulze Eva")};
  EXPECT_EQ(sim_->Log(), Commands(records));
  const Lines expectedStatuses{"Bereite Liste auf 0",
                               "Bereite Liste auf 1",
                               "Bereite Liste auf 2",
                               "Bereite Liste auf 3",
                               "Bereite Liste auf 4",
                               "Bereite Liste auf 5",
                               "Bereite Liste auf 6",
                               "-",
                               "Starten",
                               "Kundennummer 0",
                               "Kundennummer 1",
                               "Fertig"};
  EXPECT_EQ(host_.statuses, expectedStatuses);
  EXPECT_TRUE(host_.boxes.empty());
  EXPECT_EQ(StoredCustomers(), records);
}

// An empty customer list still clears the device: the user confirmed that.
TEST_F(SendJob, FileOfBlankLinesOnlyClearsTheDevice) {
  StartDevice();
  Send(Fixture("nur_leer.txt"));
  EXPECT_EQ(sim_->Log(), kOpening);
  EXPECT_EQ(host_.statuses,
            Statuses({"Kundennummer 0", "Kundennummer 1", "Kundennummer 2", "Fertig"}));
  EXPECT_TRUE(host_.boxes.empty());
  EXPECT_TRUE(StoredCustomers().empty());
}

// Started by the button, a file that is no ZIV file gives no customers, and
// the device is cleared all the same.
TEST_F(SendJob, NoZivFileFromTheButtonClearsTheDevice) {
  StartDevice();
  Send(Fixture("keine_ziv.txt"), kZivItem);
  EXPECT_EQ(sim_->Log(), kOpening);
  EXPECT_EQ(host_.statuses, (Lines{"Bereite Liste auf 0", "-", "Starten", "Fertig"}));
  EXPECT_TRUE(host_.boxes.empty());
  EXPECT_TRUE(StoredCustomers().empty());
}

// A refused record ends the send with the box, but it is no failure of the
// link: the status line shows "Fertig".
TEST_F(SendJob, DeviceFullAtTheThirdRecord) {
  Lines memory = kDeviceMemory;
  memory.push_back("capacity 2");
  StartDevice({}, memory);
  Send(Fixture("drei.txt"));

  const Lines records{Record("1", " 1", "Erster"), Record("2", " 2", "Zweiter"),
                      Record("3", " 3", "Dritter")};
  EXPECT_EQ(sim_->Log(), Commands(records));
  EXPECT_EQ(host_.boxes, Lines{"Fehler: Speicherfehler / -Überlauf"});
  EXPECT_EQ(outcome_.Status, ExitStatus::DeviceRefused);
  EXPECT_EQ(host_.statuses,
            Statuses({"Kundennummer 0", "Kundennummer 1", "Kundennummer 2", "Fertig"}));
  ExpectLinkReleased();
  EXPECT_EQ(StoredCustomers(), (Lines{records[0], records[1]}));
}

TEST_F(SendJob, NoAnswerToTheIdentification) {
  StartDevice({"--no-answer", "R004"});
  Send(Fixture("drei.txt"));

  EXPECT_EQ(sim_->Log(), Lines{"R004"}) << "nothing may follow a request without answer";
  EXPECT_EQ(host_.boxes, Lines{"Informationen: Keine Antwort vom KT470"});
  EXPECT_EQ(outcome_.Status, ExitStatus::NoAnswer);
  EXPECT_EQ(host_.statuses, Statuses({"Fehler"}));
  ExpectLinkReleased();
  EXPECT_EQ(StoredCustomers(), Lines{Record("9999", " 9", "Alter Kunde")})
      << "the device must keep its data";
}

TEST_F(SendJob, NoAnswerToARecord) {
  StartDevice({"--no-answer", "W303:2"});
  Send(Fixture("drei.txt"));

  const Lines records{Record("1", " 1", "Erster"), Record("2", " 2", "Zweiter")};
  EXPECT_EQ(sim_->Log(), Commands(records)) << "the third record must not be sent";
  EXPECT_EQ(host_.boxes, Lines{"Informationen: Keine Antwort vom KT470"});
  EXPECT_EQ(outcome_.Status, ExitStatus::NoAnswer);
  EXPECT_EQ(host_.statuses, Statuses({"Kundennummer 0", "Kundennummer 1", "Fehler"}));
  ExpectLinkReleased();
  const Lines stored = StoredCustomers();
  ASSERT_FALSE(stored.empty());
  EXPECT_EQ(stored.front(), records[0]);
}

// A file that cannot be used never reaches the device: not one byte is
// sent, the port is not even looked up.
TEST_F(SendJob, UnusableFileLeavesTheDeviceUntouched) {
  const std::string locked = folder_.Write("gesperrt.txt", "Meier\r\n");
  const int other = ::open(locked.c_str(), O_RDWR);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  std::filesystem::create_directory(folder_.Path("ordner"));
  const std::string missing = folder_.Path("fehlt.txt");

  const struct {
    const char* what;
    std::string file;
    FileType item;
    Job commandLineJob;
    std::string box;
    Lines statuses;
  } cases[] = {
      {"missing file",
       missing,
       kPlainItem,
       Job::None,
       "Fehler: Datei " + missing + " nicht gefunden !",
       {}},
      {"empty name", "", kPlainItem, Job::Send, "Fehler: Datei  nicht gefunden !", {}},
      {"folder",
       folder_.Path("ordner"),
       kPlainItem,
       Job::None,
       "Fehler: Lesefehler " + folder_.Path("ordner"),
       {}},
      {"locked file", locked, kZivItem, Job::Send, "Fehler: Lesefehler " + locked, {}},
      {"no ZIV file, unattended",
       Fixture("keine_ziv.txt"),
       kZivItem,
       Job::Send,
       "Informationen: Datei ist nicht nach ZIV 2000!?",
       {"Bereite Liste auf 0", "-"}},
  };
  StartDevice();
  for (const auto& c : cases) {
    host_.statuses.clear();
    host_.boxes.clear();
    Send(c.file, c.item, c.commandLineJob);
    EXPECT_EQ(host_.boxes, Lines{c.box}) << c.what;
    EXPECT_EQ(outcome_.Status, ExitStatus::FileError) << c.what;
    EXPECT_EQ(host_.statuses, c.statuses) << c.what;
    EXPECT_FALSE(host_.busy) << c.what;
  }
  ::close(other);
  EXPECT_EQ(portLookups_, 0);
  EXPECT_TRUE(sim_->Log().empty());
  EXPECT_EQ(StoredCustomers(), Lines{Record("9999", " 9", "Alter Kunde")});
}

}  // namespace
}  // namespace q470
