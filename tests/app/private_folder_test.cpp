// The archive's folder on Linux: made the user's alone (0700), and never a
// link or a folder of another user's, which would put the archive (and the
// narrowing of its mode) wherever they chose.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/private_folder.h"
#include "support/temp_folder.h"

namespace q470 {
namespace {

namespace fs = std::filesystem;

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST(PrivateFolder, IsTheUsersAloneAndNeverALinkOrAnotherUsersFolder) {
  const test::TempFolder tree("private-folder");
  fs::create_directory(tree.Path("anderswo"));
  ::chmod(tree.Path("anderswo").c_str(), 0755);
  fs::create_directory_symlink(tree.Path("anderswo"), tree.Path("verweis"));
  fs::create_directory(tree.Path("weit"));
  ::chmod(tree.Path("weit").c_str(), 0755);

  EXPECT_TRUE(MakePrivateFolder(tree.Path("neu")));
  EXPECT_EQ(ModeOf(tree.Path("neu")), 0700u);
  EXPECT_TRUE(MakePrivateFolder(tree.Path("weit"))) << "one of the user's own is narrowed";
  EXPECT_EQ(ModeOf(tree.Path("weit")), 0700u);
  EXPECT_FALSE(MakePrivateFolder(tree.Path("verweis"))) << "a link";
  EXPECT_EQ(ModeOf(tree.Path("anderswo")), 0755u) << "what the link names stays as it was";
  EXPECT_FALSE(MakePrivateFolder(tree.Write("datei", "x"))) << "a file";

  if (::geteuid() != 0) return;  // only root can give a folder away
  fs::create_directory(tree.Path("fremd"));
  ASSERT_EQ(::chown(tree.Path("fremd").c_str(), 65534, 65534), 0);
  EXPECT_FALSE(MakePrivateFolder(tree.Path("fremd"))) << "another user's folder";
  EXPECT_NE(ModeOf(tree.Path("fremd")), 0700u);
}

}  // namespace
}  // namespace q470
