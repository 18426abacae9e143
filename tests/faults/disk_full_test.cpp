// Saving into a full file system: a small tmpfs that the test mounts and
// fills. A save that cannot be completed must leave the old file byte for
// byte and no temporary file behind, and the fetch must say "Schreibfehler".
// Mounting needs root (or CAP_SYS_ADMIN); elsewhere the tests are skipped.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "export/transfer_file.h"
#include "fault_support.h"
#include "app/app_core.h"
#include "support/recording_host.h"
#include "support/sim_process.h"

namespace q470 {
namespace {

using test::fs::path;
namespace fs = test::fs;

// A 64 KiB tmpfs, unmounted again at the end.
class SmallFileSystem {
 public:
  explicit SmallFileSystem(const path& at) : at_(at) {
    fs::create_directories(at_);
    if (::mount("tmpfs", at_.c_str(), "tmpfs", 0, "size=64k,mode=0755") == 0) {
      mounted_ = true;
    } else {
      why_ = std::strerror(errno);
    }
  }
  ~SmallFileSystem() {
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
    std::error_code ignored;
    fs::remove(at_, ignored);
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  bool Mounted() const { return mounted_; }
  const std::string& Why() const { return why_; }

  // Fills the rest of the file system, then frees `leaveFree` bytes again.
  void Fill(std::size_t leaveFree = 0) {
    const path filler = at_ / "filler";
    {
      std::ofstream out(filler, std::ios::binary);
      const std::string block(512, 'x');
      while (out.write(block.data(), block.size()) && out.flush()) {
      }
    }
    const auto size = fs::file_size(filler);
    fs::resize_file(filler, size > leaveFree ? size - leaveFree : 0);
  }

 private:
  path at_;
  bool mounted_ = false;
  std::string why_;
};

class DiskFull : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::make_unique<test::CaseFolder>(
        std::string("diskfull-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    small_ = std::make_unique<SmallFileSystem>(folder_->Root() / "full");
    if (!small_->Mounted())
      GTEST_SKIP() << "cannot mount a small tmpfs here (" << small_->Why()
                   << "); the full-disk cases need root and permission to mount";
  }
  void TearDown() override {
    sim_.reset();
    small_.reset();
    folder_.reset();
  }

  path Full() const { return folder_->Root() / "full"; }

  void StartDevice() { sim_ = std::make_unique<test::SimProcess>(test::kDeviceMemory.string()); }

  std::unique_ptr<test::CaseFolder> folder_;
  std::unique_ptr<SmallFileSystem> small_;
  std::unique_ptr<test::SimProcess> sim_;
};

const std::string kOldFile = "alte Transferdatei\r\n" + std::string(3000, 'A') + "\r\n";

struct FreeSpaceCase {
  const char* name;
  std::size_t leaveFree;  // bytes left free after filling
};

class SaveIntoFullDisk : public DiskFull, public ::testing::WithParamInterface<FreeSpaceCase> {};

// No space at all, and some space but less than the new file needs (the
// temporary file is then cut off half-written).
TEST_P(SaveIntoFullDisk, KeepsTheOldFileAndLeavesNoTemporaryFile) {
  const path target = Full() / "mess.dat";
  test::WriteFile(target, kOldFile);
  small_->Fill(GetParam().leaveFree);
  const std::vector<std::string> lines(2000, std::string(38, 'N'));  // 80 KB, more than fits

  EXPECT_FALSE(SaveLines(target.string(), lines));
  EXPECT_EQ(test::ReadFile(target), kOldFile);
  EXPECT_EQ(folder_->Names("full"), (std::vector<std::string>{"filler", "mess.dat"}));
}

INSTANTIATE_TEST_SUITE_P(Space, SaveIntoFullDisk,
                         ::testing::Values(FreeSpaceCase{"NoneFree", 0},
                                           FreeSpaceCase{"SomeFree", 16384}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DiskFull, FetchShowsSchreibfehlerAndKeepsTheOldTransferFile) {
  const path target = Full() / "mess.dat";
  test::WriteFile(target, kOldFile);
  small_->Fill();
  StartDevice();

  const auto r = folder_->RunCli(sim_->DevicePath(), {"/E3", target.string()});

  EXPECT_EQ(r.exitStatus, 3);
  EXPECT_EQ(r.out, "Fertig\n");
  EXPECT_EQ(r.err, "Fehler: Schreibfehler " + target.string() + "\n");
  EXPECT_EQ(test::ReadFile(target), kOldFile);
  EXPECT_EQ(folder_->Names("full"), (std::vector<std::string>{"filler", "mess.dat"}));
  // The identification file lies elsewhere and was written.
  EXPECT_EQ(test::ReadFile(folder_->Zivid()), test::ExpectedFile("ziv_E3/expected/ZIVID.txt"));
}

// ZIVID.txt in a full program folder ends the fetch before anything is saved.
TEST_F(DiskFull, FullProgramFolderEndsTheFetchWithFehlerAndSavesNothing) {
  const path zivid = Full() / "ZIVID.txt";
  test::WriteFile(zivid, "ALTE-KENNUNG\r\n");
  const path target = folder_->Root() / "mess.dat";
  test::WriteFile(target, kOldFile);
  small_->Fill();
  StartDevice();

  test::RecordingHost host;
  const std::string device = sim_->DevicePath();
  AppCore app(
      host,
      [device] {
        return PortLookup{1, device, false};
      },
      Full().string() + "/");
  host.onTick = [&app] { app.OnTick(); };
  const Outcome outcome = app.RunFetch(target.string(), FileType::Ziv).value();

  EXPECT_EQ(host.LastStatus(), "Fehler");
  EXPECT_EQ(host.boxes, std::vector<std::string>{"Fehler: Schreibfehler " + zivid.string()});
  EXPECT_EQ(outcome.Status, ExitStatus::FileError);
  EXPECT_EQ(test::ReadFile(zivid), "ALTE-KENNUNG\r\n");
  EXPECT_EQ(test::ReadFile(target), kOldFile);
  EXPECT_EQ(folder_->Names("full"), (std::vector<std::string>{"ZIVID.txt", "filler"}));
}

}  // namespace
}  // namespace q470
