// The program's folder, the per-user data folder and the writability probe
// on Windows.
#include <windows.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>

#include "app/user_folders.h"
#include "support/temp_folder.h"

namespace q470 {
namespace {

// A missing path yields INVALID_FILE_ATTRIBUTES, which has every bit set, so it is ruled out
// before the directory bit is tested.
bool IsFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

TEST(UserFoldersWin32, ProgramFolderHoldsTheProgramAndEndsInABackslash) {
  char module[MAX_PATH + 1];
  // A null module gives this test executable's own path; n counts the characters written, without
  // the terminating null.
  const DWORD n = GetModuleFileNameA(nullptr, module, sizeof module);
  ASSERT_GT(n, 0u);
  const std::string exe(module, n);
  const std::string folder = ProgramFolderOfExecutable();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '\\');
  // rfind from position 0 only matches at the start, so a result of 0 means exe begins with
  // folder.
  EXPECT_EQ(exe.rfind(folder, 0), 0u) << exe << " is not in " << folder;
  // No separator past the folder's length means the executable sits directly in it, not in a
  // subfolder.
  EXPECT_EQ(exe.find_first_of("\\/", folder.size()), std::string::npos) << "directly in the folder";
}

TEST(UserFoldersWin32, UserDataFolderIsCreatedInLocalAppData) {
  const test::TempFolder folder("win");
  const char* previous = std::getenv("LOCALAPPDATA");
  const std::string saved = previous != nullptr ? previous : "";
  std::string local = folder.Folder();
  local.pop_back();  // as Windows sets it: without a trailing backslash
  _putenv_s("LOCALAPPDATA", local.c_str());
  // The variable is restored right after the call, before any of the checks run.
  const std::string data = UserDataFolder();
  _putenv_s("LOCALAPPDATA", saved.c_str());

  EXPECT_EQ(data, folder.Folder() + "Quillon470\\");
  EXPECT_TRUE(IsFolder(data));
  // Called after LOCALAPPDATA is restored, this checks that the real data folder also ends in a
  // backslash.
  EXPECT_EQ(UserDataFolder().back(), '\\');
}

// An installed program keeps its own files in the user's data folder even
// where it could write beside itself (an administrator, or Wine).
TEST(UserFoldersWin32, ProgramFilesIsWhereInstalledProgramsLive) {
  const char* programFiles = std::getenv("ProgramFiles");
  ASSERT_NE(programFiles, nullptr);
  const std::string base = programFiles;  // "C:\Program Files"
  std::string lower = base;
  // A lower-cased copy shows the comparison ignores case.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const struct {
    std::string folder;
    bool inside;
  } cases[] = {
      {base + "\\Quillon470\\", true},
      {base + "\\Quillon470", true},
      {lower + "\\quillon470\\", true},
      {base + "\\", true},
      {base + " Extra\\Quillon470\\", false},
      {"C:\\Tools\\Quillon470\\", false},
      {"", false},
  };
  // The cases cover the base folder itself, a missing trailing backslash, a sibling whose name
  // begins with the base's name, an unrelated path and the empty string.
  for (const auto& c : cases) EXPECT_EQ(InSystemProgramFolder(c.folder), c.inside) << c.folder;
}

TEST(UserFoldersWin32, WritabilityIsProbedAndTheProbeLeavesNothing) {
  const test::TempFolder folder("win");
  EXPECT_TRUE(FolderIsWritable(folder.Folder()));
  std::string withoutBackslash = folder.Folder();
  withoutBackslash.pop_back();
  // The probe also accepts a folder given without its trailing backslash.
  EXPECT_TRUE(FolderIsWritable(withoutBackslash));
  // No names left in the folder means each probe removed what it wrote.
  EXPECT_TRUE(folder.Names().empty());
  EXPECT_FALSE(FolderIsWritable(folder.Path("fehlt")));
}

}  // namespace
}  // namespace q470
