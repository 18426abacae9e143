// Saving a line list on Windows: the bytes with CR LF, the old file replaced
// as a whole or, when the save fails, left exactly as it was, and never a
// temporary file left behind.
#include <windows.h>
#include <aclapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/wide_text.h"
#include "export/transfer_file.h"
#include "export/transfer_file_system.h"
#include "support/temp_folder.h"

namespace q470 {
namespace {

using Names = std::vector<std::string>;

TEST(SaveLinesWin32, WritesEveryLineWithCrLfAndTheBytesAsTheyAre) {
  const test::TempFolder folder("win");
  const std::vector<std::string> lines = {"5300002M\xFCller", "", "x;y"};
  ASSERT_TRUE(SaveLines(folder.Path("mess.dat"), lines));
  EXPECT_EQ(folder.Read("mess.dat"), "5300002M\xFCller\r\n\r\nx;y\r\n");

  ASSERT_TRUE(SaveLines(folder.Path("leer.dat"), {}));
  EXPECT_EQ(folder.Read("leer.dat"), "");
  EXPECT_EQ(folder.Names().size(), 2u) << "no temporary file stays behind";
}

TEST(SaveLinesWin32, ReplacesTheOldFileAsAWhole) {
  const test::TempFolder folder("win");
  folder.Write("mess.dat", std::string(100000, 'o'));
  ASSERT_TRUE(SaveLines(folder.Path("mess.dat"), {"neu"}));
  EXPECT_EQ(folder.Read("mess.dat"), "neu\r\n");
  EXPECT_EQ(folder.Names(), Names{"mess.dat"});
}

TEST(SaveLinesWin32, LargeListsArriveComplete) {
  const test::TempFolder folder("win");
  std::vector<std::string> lines(20000, std::string(70, 'z'));
  ASSERT_TRUE(SaveLines(folder.Path("gross.dat"), lines));
  EXPECT_EQ(folder.Read("gross.dat").size(), 20000u * 72u);
}

TEST(SaveLinesWin32, PathFormsThatName) {
  const test::TempFolder folder("win");
  std::string forward = folder.Path("vorwaerts.dat");
  for (char& c : forward) {
    if (c == '\\') c = '/';
  }
  EXPECT_TRUE(SaveLines(forward, {"a"}));
  EXPECT_EQ(folder.Read("vorwaerts.dat"), "a\r\n");

  // A bare name lands in the current folder.
  char previous[MAX_PATH + 1];
  GetCurrentDirectoryA(sizeof previous, previous);
  ASSERT_TRUE(SetCurrentDirectoryA(folder.Folder().c_str()));
  const bool bare = SaveLines("nackt.dat", {"b"});
  SetCurrentDirectoryA(previous);
  EXPECT_TRUE(bare);
  EXPECT_EQ(folder.Read("nackt.dat"), "b\r\n");
}

// Every failure leaves what was there before, and nothing else.
TEST(SaveLinesWin32, FailuresLeaveTheOldStateAlone) {
  const test::TempFolder folder("win");
  EXPECT_FALSE(SaveLines("", {"x"})) << "empty name";
  EXPECT_FALSE(SaveLines(folder.Path("fehlt\\mess.dat"), {"x"})) << "missing folder";

  ASSERT_TRUE(CreateDirectoryA(folder.Path("ordner").c_str(), nullptr));
  EXPECT_FALSE(SaveLines(folder.Path("ordner"), {"x"})) << "a folder of that name";
  EXPECT_EQ(GetFileAttributesA(folder.Path("ordner").c_str()) & FILE_ATTRIBUTE_DIRECTORY,
            static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));

  folder.Write("schreibgeschuetzt.dat", "alt\r\n");
  const std::string readOnly = folder.Path("schreibgeschuetzt.dat");
  ASSERT_TRUE(SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(SaveLines(readOnly, {"neu"})) << "a read-only file";
  EXPECT_EQ(folder.Read("schreibgeschuetzt.dat"), "alt\r\n");
  SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);

  Names names = folder.Names();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (Names{"ordner", "schreibgeschuetzt.dat"})) << "no temporary file stays behind";
}

// A device name or a pipe given as the file is never replaced by a file
// holding customer data: the save fails and leaves nothing behind.
TEST(SaveLinesWin32, OnlyAFileOnADiskIsReplaced) {
  const test::TempFolder folder("win");
  const std::string pipeName = "\\\\.\\pipe\\q470-save-" + std::to_string(GetCurrentProcessId());
  const HANDLE pipe =
      CreateNamedPipeA(pipeName.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE, 1, 0, 0, 0, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  char previous[MAX_PATH + 1];
  GetCurrentDirectoryA(sizeof previous, previous);
  ASSERT_TRUE(SetCurrentDirectoryA(folder.Folder().c_str()));
  for (const std::string& name : {std::string("NUL"), std::string("COM1"), pipeName}) {
    EXPECT_FALSE(SaveLines(name, {"5300002M\xFCller"})) << name;
  }
  SetCurrentDirectoryA(previous);
  CloseHandle(pipe);
  EXPECT_EQ(folder.Names(), Names{}) << "no temporary file stays behind";
}

// Another program reading the old file meanwhile: the save either replaces
// it or fails, but never leaves it cut short.
TEST(SaveLinesWin32, AFileHeldOpenByAnotherProgramIsNeverCutShort) {
  const test::TempFolder folder("win");
  folder.Write("offen.dat", "alt\r\n");
  const HANDLE other = CreateFileA(folder.Path("offen.dat").c_str(), GENERIC_READ, FILE_SHARE_READ,
                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  const bool saved = SaveLines(folder.Path("offen.dat"), {"neu"});
  CloseHandle(other);
  EXPECT_EQ(folder.Read("offen.dat"), saved ? "neu\r\n" : "alt\r\n");
  EXPECT_EQ(folder.Names(), Names{"offen.dat"});
}

bool RunningUnderWine() {
  const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

struct AccessList {
  bool read = false;
  WORD entries = 0;
  bool isProtected = false;  // cut off from the folder's
};

AccessList AccessListOf(const std::string& path) {
  AccessList list;
  PACL acl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  std::wstring name = WideText(path);
  if (GetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                            nullptr, &acl, nullptr, &descriptor) != ERROR_SUCCESS) {
    return list;
  }
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  list.read = GetSecurityDescriptorControl(descriptor, &control, &revision) != 0;
  list.entries = acl != nullptr ? acl->AceCount : 0;
  list.isProtected = (control & SE_DACL_PROTECTED) != 0;
  LocalFree(descriptor);
  return list;
}

// The temporary file of a save is the user's alone from the moment it
// exists (also when a killed program leaves it behind), whatever the save
// is for. The saved file then has the access list of the file it replaced,
// or, when it is new, what its folder gives.
TEST(SaveLinesWin32, TheTemporaryFileIsTheUsersAloneUntilItTakesTheTargetsPlace) {
  const test::TempFolder folder("win");
  transfer_file::FileId file = transfer_file::kNoFile;
  ASSERT_EQ(transfer_file::CreateNew(folder.Path(".q470-probe.tmp"), FileAccess::Shared, file),
            transfer_file::Created::Ok);
  const AccessList temporary = AccessListOf(folder.Path(".q470-probe.tmp"));
  transfer_file::CloseFile(file);
  if (RunningUnderWine() && !temporary.isProtected)
    GTEST_SKIP() << "this Wine keeps no access lists on this file system";
  EXPECT_EQ(temporary.entries, 1);
  EXPECT_TRUE(temporary.isProtected);

  // A file with a list of its own: the user and everyone reading.
  const std::string kept = folder.Write("mess.dat", "alt\r\n");
  EXPLICIT_ACCESSW entries[2] = {};
  BYTE everyone[SECURITY_MAX_SID_SIZE];
  DWORD size = sizeof everyone;
  ASSERT_NE(CreateWellKnownSid(WinWorldSid, nullptr, everyone, &size), 0);
  BuildExplicitAccessWithNameW(&entries[0], const_cast<LPWSTR>(L"CURRENT_USER"), GENERIC_ALL,
                               SET_ACCESS, NO_INHERITANCE);
  entries[1].grfAccessPermissions = GENERIC_READ;
  entries[1].grfAccessMode = SET_ACCESS;
  entries[1].Trustee.TrusteeForm = TRUSTEE_IS_SID;
  entries[1].Trustee.ptstrName = reinterpret_cast<LPWSTR>(everyone);
  PACL own = nullptr;
  ASSERT_EQ(SetEntriesInAclW(2, entries, nullptr, &own), static_cast<DWORD>(ERROR_SUCCESS));
  std::wstring name = WideText(kept);
  ASSERT_EQ(SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT,
                                  DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                  nullptr, nullptr, own, nullptr),
            static_cast<DWORD>(ERROR_SUCCESS));
  LocalFree(own);

  ASSERT_TRUE(SaveLines(kept, {"neu"}));
  const AccessList replaced = AccessListOf(kept);
  EXPECT_EQ(replaced.entries, 2);
  EXPECT_TRUE(replaced.isProtected);

  ASSERT_TRUE(SaveLines(folder.Path("neu.dat"), {"neu"}));
  EXPECT_FALSE(AccessListOf(folder.Path("neu.dat")).isProtected) << "the folder's list";
  EXPECT_EQ(folder.Names(), (Names{"mess.dat", "neu.dat"})) << "no temporary file stays behind";
}

}  // namespace
}  // namespace q470
