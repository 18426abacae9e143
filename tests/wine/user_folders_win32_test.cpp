// The program's folder, the per-user data folder and the writability probe
// on Windows.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/user_folders.h"
#include "support/temp_folder.h"

namespace q470 {
namespace {

bool IsFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

TEST(UserFoldersWin32, ProgramFolderHoldsTheProgramAndEndsInABackslash) {
  char module[MAX_PATH + 1];
  const DWORD n = GetModuleFileNameA(nullptr, module, sizeof module);
  ASSERT_GT(n, 0u);
  const std::string exe(module, n);
  const std::string folder = ProgramFolderOfExecutable();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '\\');
  EXPECT_EQ(exe.rfind(folder, 0), 0u) << exe << " is not in " << folder;
  EXPECT_EQ(exe.find_first_of("\\/", folder.size()), std::string::npos) << "directly in the folder";
}

TEST(UserFoldersWin32, UserDataFolderIsCreatedInLocalAppData) {
  const test::TempFolder folder("win");
  const char* previous = std::getenv("LOCALAPPDATA");
  const std::string saved = previous != nullptr ? previous : "";
  std::string local = folder.Folder();
  local.pop_back();  // as Windows sets it: without a trailing backslash
  _putenv_s("LOCALAPPDATA", local.c_str());
  const std::string data = UserDataFolder();
  _putenv_s("LOCALAPPDATA", saved.c_str());

  EXPECT_EQ(data, folder.Folder() + "Quillon470\\");
  EXPECT_TRUE(IsFolder(data));
  EXPECT_EQ(UserDataFolder().back(), '\\');
}

TEST(UserFoldersWin32, WritabilityIsProbedAndTheProbeLeavesNothing) {
  const test::TempFolder folder("win");
  EXPECT_TRUE(FolderIsWritable(folder.Folder()));
  std::string withoutBackslash = folder.Folder();
  withoutBackslash.pop_back();
  EXPECT_TRUE(FolderIsWritable(withoutBackslash));
  EXPECT_TRUE(folder.Names().empty());
  EXPECT_FALSE(FolderIsWritable(folder.Path("fehlt")));
}

}  // namespace
}  // namespace q470
