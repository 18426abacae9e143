// Saving line lists: bytes and line ends, and that a failed save leaves the
// old file exactly as it was and no temporary file behind.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "export/transfer_file.h"

namespace q470 {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

class SaveLinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "q470-save-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder = pattern;
  }
  void TearDown() override {
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(folder);
  }

  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void WriteRaw(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    return names;
  }

  fs::path folder;
};

TEST_F(SaveLinesTest, EveryLineEndsInCrLfAndBytesStayAsTheyAre) {
  const fs::path target = folder / "mess.dat";
  ASSERT_TRUE(SaveLines(target.string(), {"4711;;3;20,5;", "", "5351130Heiz\xF6l \xDF\r", "last"}));
  EXPECT_EQ(Read(target), "4711;;3;20,5;\r\n\r\n5351130Heiz\xF6l \xDF\r\r\nlast\r\n");
}

TEST_F(SaveLinesTest, EmptyListReplacesTheFileWithZeroBytes) {
  const fs::path target = folder / "mess.dat";
  WriteRaw(target, "old content\r\n");
  ASSERT_TRUE(SaveLines(target.string(), {}));
  EXPECT_TRUE(fs::exists(target));
  EXPECT_EQ(fs::file_size(target), 0u);
}

TEST_F(SaveLinesTest, ReplacesTheWholeFileAndLeavesNoTemporaryFile) {
  const fs::path target = folder / "mess.dat";
  WriteRaw(target, std::string(100000, 'x'));
  ASSERT_TRUE(SaveLines(target.string(), {"neu"}));
  EXPECT_EQ(Read(target), "neu\r\n");
  EXPECT_EQ(Entries(), Lines{"mess.dat"});
}

TEST_F(SaveLinesTest, LargeListIsWrittenWhole) {
  const fs::path target = folder / "big.dat";
  Lines lines;
  std::string expected;
  for (int i = 0; i < 50000; ++i) {
    lines.push_back("5300000" + std::to_string(i));
    expected += lines.back() + "\r\n";
  }
  ASSERT_TRUE(SaveLines(target.string(), lines));
  EXPECT_EQ(Read(target), expected);
}

TEST_F(SaveLinesTest, PermissionsOfNewAndReplacedFiles) {
  const fs::path fresh = folder / "new.dat";
  ASSERT_TRUE(SaveLines(fresh.string(), {"a"}));
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(fs::status(fresh).permissions(), static_cast<fs::perms>(0644 & ~mask));

  const fs::path existing = folder / "old.dat";
  WriteRaw(existing, "old");
  fs::permissions(existing, static_cast<fs::perms>(0600));
  ASSERT_TRUE(SaveLines(existing.string(), {"b"}));
  EXPECT_EQ(fs::status(existing).permissions(), static_cast<fs::perms>(0600));
}

TEST_F(SaveLinesTest, FileInAFolderThatDoesNotExist) {
  EXPECT_FALSE(SaveLines((folder / "missing" / "mess.dat").string(), {"a"}));
  EXPECT_FALSE(fs::exists(folder / "missing"));
  EXPECT_FALSE(SaveLines("", {"a"}));
}

TEST_F(SaveLinesTest, FailedSaveLeavesTheOldFileByteForByte) {
  const fs::path target = folder / "mess.dat";
  const std::string old = "alt\r\nalt\r\n";
  WriteRaw(target, old);

  // The disk fills up while the lines are written: the file size limit
  // makes the kernel refuse the write, whoever runs the test.
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit small = saved;
  small.rlim_cur = 64;
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool saved_ok = SaveLines(target.string(), Lines(100, "0123456789"));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(saved_ok);
  EXPECT_EQ(Read(target), old);
  EXPECT_EQ(Entries(), Lines{"mess.dat"});
}

TEST_F(SaveLinesTest, TargetThatCannotBeReplaced) {
  const fs::path target = folder / "mess.dat";
  fs::create_directory(target);
  WriteRaw(target / "inside", "x");
  EXPECT_FALSE(SaveLines(target.string(), {"a"}));
  EXPECT_TRUE(fs::is_directory(target));
  EXPECT_EQ(Entries(), Lines{"mess.dat"});
}

TEST_F(SaveLinesTest, FolderWithoutWritePermission) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  const fs::path target = folder / "mess.dat";
  WriteRaw(target, "alt");
  fs::permissions(folder, static_cast<fs::perms>(0555));
  EXPECT_FALSE(SaveLines(target.string(), {"neu"}));
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
  EXPECT_EQ(Read(target), "alt");
  EXPECT_EQ(Entries(), Lines{"mess.dat"});
}

}  // namespace
}  // namespace q470
