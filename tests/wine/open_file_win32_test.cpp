// Files opened through base/open_file.h on Windows: the trace file is the
// user's alone from its first byte, and an image is read only from a file
// on a disk, never from a device such as NUL.
#include <windows.h>
#include <aclapi.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/open_file.h"
#include "support/temp_folder.h"

namespace q470 {
namespace {

bool RunningUnderWine() {
  const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// The access list of a new file and of one that was there already: one
// entry, not inherited from the folder.
TEST(OpenFileWin32, APrivateFileHasTheUserAloneInItsAccessList) {
  const test::TempFolder folder("win");
  const std::string fresh = folder.Path("trace.txt");
  const std::string older = folder.Write("alt.txt", "alte Kunden\r\n");
  for (const std::string& name : {fresh, older}) {
    std::FILE* file = OpenPrivateFileForWriting(name);
    ASSERT_NE(file, nullptr) << name;
    std::fputs("x", file);
    std::fclose(file);
    EXPECT_EQ(folder.Read(name.substr(folder.Folder().size())), "x") << name;

    PACL acl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    std::string path = name;
    ASSERT_EQ(GetNamedSecurityInfoA(path.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                    nullptr, &acl, nullptr, &descriptor),
              static_cast<DWORD>(ERROR_SUCCESS));
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    ASSERT_TRUE(GetSecurityDescriptorControl(descriptor, &control, &revision));
    const WORD aces = acl != nullptr ? acl->AceCount : 0;
    LocalFree(descriptor);
    // Wine keeps a file's access list only where the file system has
    // extended attributes for it.
    if (RunningUnderWine() && (control & SE_DACL_PROTECTED) == 0)
      GTEST_SKIP() << "this Wine keeps no access lists on this file system";
    EXPECT_EQ(aces, 1) << name;
    EXPECT_NE(control & SE_DACL_PROTECTED, 0) << name;
  }
}

TEST(OpenFileWin32, OnlyAFileOnADiskIsOpenedForReading) {
  const test::TempFolder folder("win");
  std::FILE* file = nullptr;
  EXPECT_EQ(OpenRegularFileForReading("NUL", file), ReadOpened::NotRegular);
  EXPECT_NE(OpenRegularFileForReading(folder.Folder(), file), ReadOpened::Ok) << "a folder";
  EXPECT_EQ(OpenRegularFileForReading(folder.Path("fehlt.txt"), file), ReadOpened::Missing);
  ASSERT_EQ(OpenRegularFileForReading(folder.Write("bild.txt", "abc"), file), ReadOpened::Ok);
  char bytes[8] = {};
  EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, file), 3u);
  std::fclose(file);
}

}  // namespace
}  // namespace q470
