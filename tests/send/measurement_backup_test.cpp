// The send keeps the device's measurements in the archive before it has the
// device delete them: against kt470-sim, the commands in their order, the
// images the archive holds afterwards, and every way the backup can fail,
// each of which must leave the device as it was.
#include "send/measurement_backup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/app_core.h"
#include "app/archive.h"
#include "base/file_path.h"
#include "export/device_image_file.h"
#include "support/archived_images.h"
#include "support/recording_host.h"
#include "support/sim_process.h"
#include "support/temp_folder.h"

namespace q470 {
namespace {

using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

const std::string kOldCustomer = "9999             9Alter Kunde             ";
// What beispiel.txt sends.
const std::string kSent = "12345            7Meier Hans              ";
const Lines kDeviceMemory{
    "R004 KT470 V2.10",
    "fuel 10;Erdgas E",
    "customer " + kOldCustomer,
    "record 0512403071430205  250  310",
    "record 0512403071440205  260  320",
};

class MeasurementBackup : public ::testing::Test {
 protected:
  void SetUp() override {
    std::error_code ignored;
    fs::remove_all(FsPath(ArchiveFolderPath()), ignored);
    customers_ = std::string(Q470_SEND_FIXTURES "/beispiel.txt");
  }
  void TearDown() override {
    app_.reset();
    sim_.reset();
  }

  void StartDevice(Lines simArgs = {}, const Lines& memory = kDeviceMemory) {
    app_.reset();
    sim_.reset();
    std::string text;
    for (const std::string& line : memory) text += line + "\n";
    sim_ =
        std::make_unique<test::SimProcess>(folder_.Write("memory.txt", text), std::move(simArgs));
    const std::string path = sim_->DevicePath();
    app_ = std::make_unique<AppCore>(
        host_,
        [path] {
          return PortLookup{1, path, false};
        },
        folder_.Path(""));
    host_.onTick = [this] { app_->OnTick(); };
  }

  // The commands of the next job alone.
  Lines Run(bool send) {
    const std::size_t before = sim_->Log().size();
    const std::optional<Outcome> outcome =
        send ? app_->RunSend(customers_, FileType::Kompatibel, false)
             : app_->RunFetch(folder_.Path("mess.dat"), FileType::Csv);
    EXPECT_TRUE(outcome);
    outcome_ = outcome.value_or(Outcome{});
    const Lines log = sim_->Log();
    return Lines(log.begin() + static_cast<long>(before), log.end());
  }

  Lines StoredCustomers() { return sim_->StoredCustomers(); }

  // The measurement records the device holds once it is switched off.
  Lines StoredRecords() {
    sim_->Stop();
    Lines records;
    std::istringstream lines(sim_->SavedMemory());
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("record ", 0) == 0) records.push_back(line.substr(7));
    }
    return records;
  }

  // The records of every archived image, newest first.
  std::vector<Lines> ArchivedRecords() {
    std::vector<Lines> images;
    for (const std::string& path : ArchivedImages(ArchiveFolderPath())) {
      DeviceImage image;
      EXPECT_EQ(ReadImageFile(path, image), ImageRead::Ok) << path;
      images.push_back(image.Records);
    }
    return images;
  }

  const Lines kRecords{"0512403071430205  250  310", "0512403071440205  260  320"};
  test::TempFolder folder_;
  std::string customers_;
  Outcome outcome_;  // of the last job Run
  test::RecordingHost host_;
  std::unique_ptr<test::SimProcess> sim_;
  std::unique_ptr<AppCore> app_;
};

std::size_t IndexOf(const Lines& log, const std::string& command) {
  return static_cast<std::size_t>(std::find(log.begin(), log.end(), command) - log.begin());
}

TEST_F(MeasurementBackup, WithoutAnImageTheWholeDeviceIsReadBeforeTheDelete) {
  StartDevice();
  const Lines log = Run(true);

  EXPECT_TRUE(host_.boxes.empty());
  EXPECT_EQ(host_.LastStatus(), "Fertig");
  EXPECT_NE(std::find(host_.statuses.begin(), host_.statuses.end(), "Messdaten 1"),
            host_.statuses.end())
      << "the backup shows its progress as a fetch does";
  EXPECT_EQ(ArchivedRecords(), std::vector<Lines>{kRecords});
  ASSERT_LT(IndexOf(log, "E593673965"), log.size());
  EXPECT_LT(IndexOf(log, "R302    1"), IndexOf(log, "E593673965"));
  EXPECT_EQ(StoredCustomers(), Lines{kSent});
}

// Right after a fetch the newest image still matches the device: the send
// asks its counts, its first and its last record and keeps no second image.
TEST_F(MeasurementBackup, RightAfterAFetchAFewRequestsSuffice) {
  StartDevice();
  Run(false);
  ASSERT_EQ(ArchivedRecords().size(), 1u);
  const Lines log = Run(true);

  EXPECT_EQ(log, (Lines{"R004", "R002", "J3688128997", "R301", "R302    0", "R302    1",
                        "J3688128997", "E593673965", "W303" + kSent}));
  EXPECT_TRUE(host_.boxes.empty());
  EXPECT_EQ(ArchivedRecords().size(), 1u);
}

// An image of the same device whose last record differs (a measurement
// taken since, under the same count) is no backup: the device is read again.
TEST_F(MeasurementBackup, AnImageThatNoLongerMatchesIsNoBackup) {
  StartDevice();
  Run(false);
  DeviceImage image;
  ASSERT_EQ(ReadImageFile(ArchivedImages(ArchiveFolderPath()).front(), image), ImageRead::Ok);
  image.Records.back() = "0512403071440205  999  999";
  fs::remove(FsPath(ArchivedImages(ArchiveFolderPath()).front()));
  std::string path;
  ASSERT_TRUE(test::ArchiveImage(ArchiveFolderPath(), image, path));

  const Lines log = Run(true);
  EXPECT_LT(IndexOf(log, "R212"), IndexOf(log, "E593673965"));
  EXPECT_TRUE(host_.boxes.empty());
  EXPECT_EQ(ArchivedRecords().front(), kRecords);
  EXPECT_EQ(ArchivedRecords().size(), 2u);
}

// A backup that fails stops the send before the delete code, with the box
// and exit status of that failure: the device keeps its customers and
// measurements, and no half image is left in the archive.
TEST_F(MeasurementBackup, AFailedBackupLeavesTheDeviceUntouched) {
  const struct {
    Lines simArgs;
    std::string box;
    ExitStatus status;
  } cases[] = {
      {{"--no-answer", "R302    1"},
       "Informationen: Keine Antwort vom KT470",
       ExitStatus::NoAnswer},
      {{"--hangup-mid", "R303"}, "Informationen: Keine Antwort vom KT470", ExitStatus::NoAnswer},
      {{"--refuse", "R301:2"},
       "Fehler: KT470 verweigert das Lesen der Messdaten",
       ExitStatus::DeviceRefused},
      // Refused counts in the check say nothing about what there is to lose.
      {{"--refuse", "R301:1"},
       "Fehler: KT470 verweigert das Lesen der Messdaten",
       ExitStatus::DeviceRefused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box + " " + c.simArgs[1]);
    host_.boxes.clear();
    host_.statuses.clear();
    StartDevice(c.simArgs);
    const Lines log = Run(true);
    EXPECT_EQ(host_.boxes, Lines{c.box});
    EXPECT_EQ(outcome_.Status, c.status);
    EXPECT_EQ(host_.LastStatus(), "Fehler");
    EXPECT_EQ(IndexOf(log, "E593673965"), log.size()) << "the delete code was sent";
    EXPECT_TRUE(ArchivedRecords().empty());
    EXPECT_EQ(StoredCustomers(), Lines{kOldCustomer});
    app_.reset();
    sim_.reset();
  }
}

TEST_F(MeasurementBackup, NoArchiveFolderStopsTheSendWithSchreibfehler) {
  const std::string archive = ArchiveFolderPath();
  fs::create_directories(FsPath(archive).parent_path().parent_path());
  // A file where the folder would be: it cannot be made.
  folder_.Write("blocker", "");
  fs::copy_file(FsPath(folder_.Path("blocker")), FsPath(archive.substr(0, archive.size() - 1)));
  StartDevice();
  const Lines log = Run(true);
  fs::remove(FsPath(archive.substr(0, archive.size() - 1)));

  ASSERT_EQ(host_.boxes.size(), 1u);
  EXPECT_EQ(host_.boxes[0].rfind("Fehler: Schreibfehler ", 0), 0u) << host_.boxes[0];
  EXPECT_EQ(outcome_.Status, ExitStatus::FileError);
  EXPECT_EQ(IndexOf(log, "E593673965"), log.size());
  EXPECT_EQ(StoredCustomers(), Lines{kOldCustomer});
}

TEST_F(MeasurementBackup, WithoutTheArchiveTheSendIsAsBefore) {
  StartDevice();
  app_->ArchiveEnabled = false;
  EXPECT_EQ(Run(true), (Lines{"R004", "R002", "J3688128997", "E593673965", "W303" + kSent}));
  EXPECT_TRUE(ArchivedRecords().empty());
}

// A device of ten records, as memory lines, with the counts reply `counts`
// when not empty.
Lines TenRecords(const std::string& identification = "KT470 V2.10",
                 const std::string& counts = "") {
  Lines memory{"R004 " + identification, "fuel 10;Erdgas E", "customer " + kOldCustomer};
  if (!counts.empty()) memory.push_back("R301 " + counts);
  for (int i = 0; i < 10; ++i) {
    memory.push_back("record 0512403071430205  250  3" + std::to_string(10 + i));
  }
  return memory;
}

Lines RecordsOf(const Lines& memory) {
  Lines records;
  for (const std::string& line : memory) {
    if (line.rfind("record ", 0) == 0) records.push_back(line.substr(7));
  }
  return records;
}

// Whatever a device does while it is backed up, a send never deletes a
// record that no image holds: after each send either the device still holds
// every record, or one image holds every one of them.
TEST_F(MeasurementBackup, NoDeviceFoolsTheBackupIntoLosingARecord) {
  const Lines plain = TenRecords();
  Lines twelve = plain;
  twelve.push_back("record 0512403071430205  250  320");
  twelve.push_back("record 0512403071430205  250  321");
  Lines firstChanged = plain;
  firstChanged[3] = "record 0512403071430205  999  999";
  const std::string refused = "Fehler: KT470 verweigert das Lesen der Messdaten";
  const struct {
    const char* name;
    bool fetchFirst;
    Lines fetchArgs;
    Lines sendMemory;
    Lines sendArgs;
    std::string box;  // empty: the send deletes and writes the customers
  } cases[] = {
      {"RefusalDuringTheReading", false, {}, plain, {"--refuse", "R302    3"}, refused},
      {"RefusedInTheFetchThenInTheCheck",
       true,
       {"--refuse", "R302    5"},
       plain,
       {"--refuse", "R302    9"},
       refused},
      {"LastRefusedInTheFetchAndInTheCheck",
       true,
       {"--refuse", "R302    9"},
       plain,
       {"--refuse", "R302    9"},
       refused},
      {"CountOfLetters", false, {}, TenRecords("KT470 V2.10", "xxxxx0000100999"), {}, refused},
      {"NegativeCount", false, {}, TenRecords("KT470 V2.10", "-00010000100999"), {}, refused},
      {"HexCount", false, {}, TenRecords("KT470 V2.10", "$00000000100999"), {}, refused},
      {"BlankCount", false, {}, TenRecords("KT470 V2.10", "     0000100999"), {}, refused},
      {"ShortCount", false, {}, TenRecords("KT470 V2.10", "10"), {}, refused},
      // Read to the first refusal and kept: then the delete is safe.
      {"ZeroWhileRecordsAnswer", false, {}, TenRecords("KT470 V2.10", "000000000100999"), {}, ""},
      {"ZeroWhileRecordsAnswerAfterAFetch",
       true,
       {},
       TenRecords("KT470 V2.10", "000000000100999"),
       {},
       ""},
      {"StrayLineBeforeTheCounts", false, {}, plain, {"--stray", "R301:junk\r"}, ""},
      {"StrayLineBeforeTheCountsAfterAFetch", true, {}, plain, {"--stray", "R301:junk\r"}, ""},
      {"StrayLineBeforeARecordOfTheCheck", true, {}, plain, {"--stray", "R302:junk\r"}, ""},
      {"StrayLineBeforeARecordOfTheReading",
       false,
       {},
       plain,
       {"--stray", "R302    4:junk\r"},
       refused},
      // Two records more, and a line that repeats the counts of the fetch:
      // taken as the counts, it would make the image look like a backup.
      {"StrayLineThatRepeatsTheFetchedCounts",
       true,
       {},
       twelve,
       {"--stray", "R301:000100000100999\r"},
       ""},
      {"FirstRecordChangedInPlace", true, {}, firstChanged, {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ignored;
    fs::remove_all(FsPath(ArchiveFolderPath()), ignored);
    if (c.fetchFirst) {
      StartDevice(c.fetchArgs, plain);
      Run(false);
    }
    host_.boxes.clear();
    StartDevice(c.sendArgs, c.sendMemory);
    const Lines log = Run(true);
    const bool deleted = IndexOf(log, "E593673965") < log.size();

    EXPECT_EQ(host_.boxes, c.box.empty() ? Lines{} : Lines{c.box});
    EXPECT_EQ(deleted, c.box.empty());
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& command) { return command.rfind("W303", 0) == 0; }),
              deleted ? 1 : 0)
        << "customers are written only after the delete";
    const Lines before = RecordsOf(c.sendMemory);
    if (StoredRecords() == before) continue;
    bool held = false;
    for (const Lines& image : ArchivedRecords()) {
      held = held || (image.size() >= before.size() &&
                      std::equal(before.begin(), before.end(), image.begin()));
    }
    EXPECT_TRUE(held) << "records were deleted that no image holds";
  }
}

// A device that counts no record and refuses the first holds nothing to
// keep: no image is made, and the send needs no archive folder.
TEST_F(MeasurementBackup, AnEmptyDeviceNeedsNoImage) {
  const std::string archive = ArchiveFolderPath();
  fs::create_directories(FsPath(archive).parent_path().parent_path());
  folder_.Write("blocker", "");
  fs::copy_file(FsPath(folder_.Path("blocker")), FsPath(archive.substr(0, archive.size() - 1)));
  StartDevice({}, {"R004 KT470 V2.10", "customer " + kOldCustomer});
  const Lines log = Run(true);
  fs::remove(FsPath(archive.substr(0, archive.size() - 1)));

  EXPECT_EQ(log, (Lines{"R004", "R002", "J3688128997", "R301", "R302    0", "J3688128997",
                        "E593673965", "W303" + kSent}));
  EXPECT_TRUE(host_.boxes.empty());
  EXPECT_EQ(StoredCustomers(), Lines{kSent});
}

// The check holds the device against images of its own identification
// only: after a second device was fetched, the first one's image still
// spares the first a whole reading.
TEST_F(MeasurementBackup, TheCheckUsesTheImageOfTheSameDevice) {
  const Lines first = TenRecords("KT470 V2.10 SN 0001");
  Lines second = TenRecords("KT470 V2.10 SN 0002");
  second.pop_back();
  StartDevice({}, first);
  Run(false);
  StartDevice({}, second);
  Run(false);
  ASSERT_EQ(ArchivedRecords().size(), 2u);

  StartDevice({}, first);
  const Lines log = Run(true);
  EXPECT_EQ(log, (Lines{"R004", "R002", "J3688128997", "R301", "R302    0", "R302    9",
                        "J3688128997", "E593673965", "W303" + kSent}));
  EXPECT_TRUE(host_.boxes.empty());
  EXPECT_EQ(ArchivedRecords().size(), 2u);
}

}  // namespace
}  // namespace q470
