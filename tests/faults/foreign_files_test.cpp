// The real CLI, as root, against kt470-sim with something in its way that
// it must not trust: a stranger's link in a folder everyone may write (as
// /tmp), a FIFO or a device where the transfer file or an image should be.
// Each case ends in "Schreibfehler" or "Lesefehler" with exit status 3, and
// what the link names, the node and the old files stay as they were.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "fault_support.h"
#include "support/sim_process.h"
#include "support/stranger_links.h"

namespace q470 {
namespace {

using test::fs::path;
namespace fs = test::fs;

const std::string kOldTransferFile = "alte Transferdatei\r\n";
const std::string kOldZivid = "ALTE-KENNUNG\r\n";
const std::string kSecret = "root's own file\r\n";

class ForeignFiles : public ::testing::Test {
 public:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a link or a device to another user needs root";
    Fresh();
  }

  // A case folder with root's file in a folder of root's alone, and a
  // sticky folder that everyone may write.
  void Fresh() {
    folder_.reset();
    folder_ = std::make_unique<test::CaseFolder>(
        std::string("foreign-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directory(Secret().parent_path());
    fs::permissions(Secret().parent_path(), static_cast<fs::perms>(0700));
    test::WriteFile(Secret(), kSecret);
    test::MakeStickyOpenFolder(Open());
    test::WriteFile(folder_->Zivid(), kOldZivid);
  }

  path Secret() const { return folder_->Root() / "geheim" / "ziel.dat"; }
  path Open() const { return folder_->Root() / "offen"; }

  std::unique_ptr<test::CaseFolder> folder_;
};

// The transfer file and ZIVID.txt: each a stranger's link in a sticky open
// folder that names root's file, a FIFO, or a character device (as
// /dev/null). The fetch refuses to write there; nothing is replaced.
TEST_F(ForeignFiles, AFetchWritesNoFileItMustNotReplace) {
  struct Case {
    const char* what;
    std::function<path(const ForeignFiles&)> make;  // the name that is not to be replaced
    bool isZivid;
  };
  const Case cases[] = {
      {"a stranger's link as the transfer file",
       [](const ForeignFiles& t) {
         const path link = t.Open() / "mess.dat";
         EXPECT_TRUE(test::MakeLinkOwnedBy(test::kNobody, t.Secret().string(), link));
         return link;
       },
       false},
      {"a FIFO as the transfer file",
       [](const ForeignFiles& t) {
         const path fifo = t.folder_->Root() / "fifo.dat";
         EXPECT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
         return fifo;
       },
       false},
      {"a character device as the transfer file",
       [](const ForeignFiles& t) {
         const path device = t.folder_->Root() / "null.dat";
         EXPECT_EQ(::mknod(device.c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0);
         return device;
       },
       false},
      {"a stranger's link as ZIVID.txt",
       [](const ForeignFiles& t) {
         const path program = t.folder_->Zivid().parent_path();
         fs::remove(t.folder_->Zivid());
         test::MakeStickyOpenFolder(program);
         EXPECT_TRUE(test::MakeLinkOwnedBy(test::kNobody, t.Secret().string(), t.folder_->Zivid()));
         return t.folder_->Zivid();
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    const path refused = c.make(*this);
    const path target = c.isZivid ? folder_->Root() / "mess.dat" : refused;
    if (c.isZivid) test::WriteFile(target, kOldTransferFile);
    struct stat before {};
    ASSERT_EQ(::lstat(refused.c_str(), &before), 0);
    test::SimProcess sim(test::kDeviceMemory.string());

    const auto r = folder_->RunCli(sim.DevicePath(), {"/E3", target.string()});

    EXPECT_EQ(r.exitStatus, 3);
    EXPECT_EQ(r.err, "Fehler: Schreibfehler " + refused.string() + "\n");
    EXPECT_EQ(test::ReadFile(Secret()), kSecret);
    struct stat after {};
    ASSERT_EQ(::lstat(refused.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_ino, before.st_ino);
    if (c.isZivid) {
      EXPECT_EQ(test::ReadFile(target), kOldTransferFile);
    }
    for (const path& in :
         {folder_->Root(), Open(), Secret().parent_path(), refused.parent_path()}) {
      for (const auto& entry : fs::directory_iterator(in)) {
        EXPECT_EQ(entry.path().filename().string().rfind(".q470-", 0), std::string::npos)
            << "a temporary file stays behind: " << entry.path();
      }
    }
  }
}

// A customer file that is a stranger's link in a sticky open folder is not
// read: "Lesefehler", nothing is sent.
TEST_F(ForeignFiles, ASendReadsNoCustomerFileThroughAStrangersLink) {
  test::WriteFile(Secret(), "Geheimkunde\r\n");
  const path link = Open() / "kunden.txt";
  ASSERT_TRUE(test::MakeLinkOwnedBy(test::kNobody, Secret().string(), link));
  test::SimProcess sim(test::kDeviceMemory.string());

  const auto r = folder_->RunCli(sim.DevicePath(), {"/S1", link.string()});

  EXPECT_EQ(r.exitStatus, 3);
  EXPECT_EQ(r.err, "Fehler: Lesefehler " + link.string() + "\n");
  for (const std::string& command : sim.Log())
    EXPECT_EQ(command.rfind("W303", 0), std::string::npos) << "a customer was sent";
}

// An image that is a FIFO is refused at once, not waited on for a writer
// that never comes.
TEST_F(ForeignFiles, AnImageThatIsAFifoIsALesefehlerAtOnce) {
  const path fifo = folder_->Root() / "bild.kt470.txt";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const path target = folder_->Root() / "mess.dat";
  test::WriteFile(target, kOldTransferFile);

  const auto r = test::RunProgram(
      folder_->Cli().string(), {"--from-archive", fifo.string(), "/E3", target.string()}, {}, 20);

  EXPECT_EQ(r.exitStatus, 3) << "it hung until it was killed";
  EXPECT_EQ(r.err, "Fehler: Lesefehler " + fifo.string() + "\n");
  EXPECT_EQ(test::ReadFile(target), kOldTransferFile);
}

}  // namespace
}  // namespace q470
