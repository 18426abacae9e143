// The archive's folder on Windows: its access list names the user alone,
// is not inherited from above, and passes on to the files made in it.
#include <windows.h>
#include <aclapi.h>

#include <gtest/gtest.h>

#include <string>

#include "app/private_folder.h"
#include "support/temp_folder.h"

namespace q470 {
namespace {

// Wine says so through an export of its ntdll that Windows does not have.
bool RunningUnderWine() {
  const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

TEST(PrivateFolderWin32, OnlyTheUserIsInTheAccessList) {
  const test::TempFolder folder("win");
  const std::string archive = folder.Path("archive");
  ASSERT_TRUE(MakePrivateFolder(archive));
  ASSERT_TRUE(MakePrivateFolder(archive)) << "a second time: the folder is there already";

  PACL acl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  std::string path = archive;
  ASSERT_EQ(GetNamedSecurityInfoA(path.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                  nullptr, &acl, nullptr, &descriptor),
            static_cast<DWORD>(ERROR_SUCCESS));
  ASSERT_NE(acl, nullptr);
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  ASSERT_TRUE(GetSecurityDescriptorControl(descriptor, &control, &revision));
  const WORD aces = acl->AceCount;
  LocalFree(descriptor);
  // Wine keeps a file's access list only where the file system has extended
  // attributes for it, and otherwise answers with a default list.
  if (RunningUnderWine() && (control & SE_DACL_PROTECTED) == 0)
    GTEST_SKIP() << "this Wine keeps no access lists on this file system";
  EXPECT_EQ(aces, 1);
  EXPECT_NE(control & SE_DACL_PROTECTED, 0);
}

TEST(PrivateFolderWin32, AFileInTheWayIsNoFolder) {
  const test::TempFolder folder("win");
  EXPECT_FALSE(MakePrivateFolder(folder.Write("archive", "x")));
}

}  // namespace
}  // namespace q470
