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
  EXPECT_EQ(acl->AceCount, 1);
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  ASSERT_TRUE(GetSecurityDescriptorControl(descriptor, &control, &revision));
  EXPECT_NE(control & SE_DACL_PROTECTED, 0);
  LocalFree(descriptor);
}

TEST(PrivateFolderWin32, AFileInTheWayIsNoFolder) {
  const test::TempFolder folder("win");
  EXPECT_FALSE(MakePrivateFolder(folder.Write("archive", "x")));
}

}  // namespace
}  // namespace q470
