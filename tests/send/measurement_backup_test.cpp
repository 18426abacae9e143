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

  void StartDevice(Lines simArgs = {}) {
    std::string text;
    for (const std::string& line : kDeviceMemory) text += line + "\n";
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
    if (send) {
      EXPECT_TRUE(app_->RunSend(customers_, FileType::Kompatibel, false));
    } else {
      EXPECT_TRUE(app_->RunFetch(folder_.Path("mess.dat"), FileType::Csv));
    }
    const Lines log = sim_->Log();
    return Lines(log.begin() + static_cast<long>(before), log.end());
  }

  Lines StoredCustomers() { return sim_->StoredCustomers(); }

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
// asks its counts and its last record and keeps no second image.
TEST_F(MeasurementBackup, RightAfterAFetchAFewRequestsSuffice) {
  StartDevice();
  Run(false);
  ASSERT_EQ(ArchivedRecords().size(), 1u);
  const Lines log = Run(true);

  EXPECT_EQ(log, (Lines{"R004", "R002", "J3688128997", "R301", "R302    1", "J3688128997",
                        "E593673965", "W303" + kSent}));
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
  ASSERT_TRUE(ArchiveImage(ArchiveFolderPath(), image, path));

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
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box + " " + c.simArgs[1]);
    host_.boxes.clear();
    host_.statuses.clear();
    host_.ClearFailure();
    StartDevice(c.simArgs);
    const Lines log = Run(true);
    EXPECT_EQ(host_.boxes, Lines{c.box});
    EXPECT_EQ(host_.Failure(), c.status);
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
  EXPECT_EQ(host_.Failure(), ExitStatus::FileError);
  EXPECT_EQ(IndexOf(log, "E593673965"), log.size());
  EXPECT_EQ(StoredCustomers(), Lines{kOldCustomer});
}

TEST_F(MeasurementBackup, WithoutTheArchiveTheSendIsAsBefore) {
  StartDevice();
  app_->ArchiveEnabled = false;
  EXPECT_EQ(Run(true), (Lines{"R004", "R002", "J3688128997", "E593673965", "W303" + kSent}));
  EXPECT_TRUE(ArchivedRecords().empty());
}

}  // namespace
}  // namespace q470
