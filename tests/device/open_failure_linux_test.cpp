// Who holds a port: a fake /proc tree for the choice among processes, and a
// real second process on a pseudo-terminal for the real /proc.
#include "device/open_failure.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/port_holder_process.h"
#include "support/pty_pair.h"
#include "support/temp_folder.h"

namespace q470 {
namespace {

namespace fs = std::filesystem;

class FakeProc : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = folder_.Root();
    device_ = root_ / "ttyUSB0";
    other_ = root_ / "notes.txt";
    std::ofstream(device_) << "";
    std::ofstream(other_) << "";
  }

  // A process `pid` named `program` whose descriptor `fd` is `target`.
  void Process(const std::string& pid, const std::string& program,
               const std::vector<std::pair<int, fs::path>>& fds) {
    const fs::path dir = root_ / pid;
    fs::create_directories(dir / "fd");
    std::ofstream(dir / "comm") << program << "\n";
    for (const auto& [fd, target] : fds) {
      fs::create_symlink(target, dir / "fd" / std::to_string(fd));
    }
  }

  std::optional<PortHolder> Holder() const {
    return FindPortHolderIn(root_.string(), device_.string());
  }

  test::TempFolder folder_{"proc"};
  fs::path root_, device_, other_;
};

TEST_F(FakeProc, TheLowestProcessThatHasTheDeviceOpenIsNamed) {
  Process("4711", "ModemManager", {{0, other_}, {7, device_}});
  Process("1200", "minicom", {{3, "socket:[8812]"}, {5, device_}});
  Process("99", "bash", {{0, other_}, {1, root_ / "gone"}});
  Process("self", "not-a-process", {{3, device_}});
  const auto holder = Holder();
  ASSERT_TRUE(holder.has_value());
  EXPECT_EQ(holder->ProcessId, 1200);
  EXPECT_EQ(holder->Program, "minicom");
}

TEST_F(FakeProc, NobodyHoldingTheDeviceNamesNoOne) {
  Process("99", "bash", {{0, other_}});
  Process("100", "secret", {});  // another user's process: its fd folder is empty to us
  EXPECT_FALSE(Holder().has_value());
  EXPECT_FALSE(FindPortHolderIn(root_.string(), (root_ / "no-such-tty").string()).has_value());
}

TEST(PortHolder, ASecondProcessHoldingAPseudoTerminalIsFound) {
  test::PtyPair pty;
  EXPECT_FALSE(FindPortHolder(pty.SlavePath()).has_value());
  test::PortHolderProcess other(pty.SlavePath(), "minicom");
  ASSERT_TRUE(other.Holds());
  const auto holder = FindPortHolder(pty.SlavePath());
  ASSERT_TRUE(holder.has_value());
  EXPECT_EQ(holder->ProcessId, other.Pid());
  EXPECT_EQ(holder->Program, "minicom");
}

}  // namespace
}  // namespace q470
