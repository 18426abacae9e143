// Reparse points (symbolic links, junctions) on the way to what the programs
// write: those of the user's own and of the system are followed, another
// user's is not, so nobody can lead the trace, a transfer file or the
// archive into a place of their choosing. Wine cannot make a reparse point
// of another user's (it keeps no owners); its own links to the Linux home
// (%USERPROFILE%\Documents) are reparse points of the user's.
#include <windows.h>
#include <aclapi.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/private_folder.h"
#include "base/open_file.h"
#include "base/reparse_points_win32.h"
#include "base/wide_text.h"
#include "export/transfer_file.h"
#include "support/temp_folder.h"

namespace q470 {
namespace {

bool IsReparsePointPath(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(WideText(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// A folder link `link` to `to`; false where this system makes none for a
// user without privileges.
bool MakeFolderLink(const std::string& link, const std::string& to) {
  return CreateSymbolicLinkW(
             WideText(link).c_str(), WideText(to).c_str(),
             SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) != 0 &&
         IsReparsePointPath(link);
}

// Gives `path` itself (not what it leads to) the owner LocalService; false
// where that is not allowed (it needs the restore privilege) or not kept.
bool GiveToAnotherUser(const std::string& path) {
  HANDLE token = nullptr;
  if (OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES, &token) != 0) {
    TOKEN_PRIVILEGES restore{1, {{{0, 0}, SE_PRIVILEGE_ENABLED}}};
    if (LookupPrivilegeValueW(nullptr, L"SeRestorePrivilege", &restore.Privileges[0].Luid) != 0)
      AdjustTokenPrivileges(token, FALSE, &restore, 0, nullptr, nullptr);
    CloseHandle(token);
  }
  BYTE other[SECURITY_MAX_SID_SIZE];
  DWORD size = sizeof other;
  if (CreateWellKnownSid(WinLocalServiceSid, nullptr, other, &size) == 0) return false;
  const HANDLE h =
      CreateFileW(WideText(path).c_str(), READ_CONTROL | WRITE_OWNER,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                  FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  const bool given = SetSecurityInfo(h, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, other, nullptr,
                                     nullptr, nullptr) == ERROR_SUCCESS &&
                     GetSecurityInfo(h, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                                     nullptr, nullptr, &descriptor) == ERROR_SUCCESS &&
                     EqualSid(owner, other) != 0;
  if (descriptor != nullptr) LocalFree(descriptor);
  CloseHandle(h);
  return given;
}

TEST(ReparsePointsWin32, PlainPathsAndTheUsersOwnAreFollowed) {
  const test::TempFolder folder("win");
  EXPECT_TRUE(ReparsePointsTrusted(folder.Path("mess.dat")));
  EXPECT_TRUE(ReparsePointsTrusted(folder.Path("fehlt\\noch\\mess.dat")));
  EXPECT_TRUE(ReparsePointsTrusted("mess.dat")) << "in the working folder";

  const char* profile = std::getenv("USERPROFILE");
  const std::string documents = profile != nullptr ? std::string(profile) + "\\Documents" : "";
  if (!documents.empty() && IsReparsePointPath(documents)) {
    EXPECT_TRUE(ReparsePointsTrusted(documents + "\\mess.dat")) << documents;
  }
  CreateDirectoryW(WideText(folder.Path("ziel")).c_str(), nullptr);
  if (!MakeFolderLink(folder.Path("verweis"), folder.Path("ziel")))
    GTEST_SKIP() << "this system makes no folder link for this user";
  EXPECT_TRUE(ReparsePointsTrusted(folder.Path("verweis\\mess.dat")));
  std::FILE* trace = OpenPrivateFileForWriting(folder.Path("verweis\\trace.txt"));
  EXPECT_NE(trace, nullptr);
  if (trace != nullptr) std::fclose(trace);
}

// Another user's link in a folder that others may write: the trace, a
// transfer file and the archive's folder are refused, and nothing is made
// where it leads.
TEST(ReparsePointsWin32, AnotherUsersIsNotFollowed) {
  const test::TempFolder folder("win");
  CreateDirectoryW(WideText(folder.Path("ziel")).c_str(), nullptr);
  if (!MakeFolderLink(folder.Path("fremd"), folder.Path("ziel")) ||
      !GiveToAnotherUser(folder.Path("fremd"))) {
    GTEST_SKIP() << "this system cannot make a folder link of another user's here";
  }
  EXPECT_FALSE(ReparsePointsTrusted(folder.Path("fremd\\mess.dat")));
  EXPECT_EQ(OpenPrivateFileForWriting(folder.Path("fremd\\trace.txt")), nullptr);
  EXPECT_FALSE(SaveLines(folder.Path("fremd\\mess.dat"), {"Kunde"}));
  EXPECT_FALSE(MakePrivateFolder(folder.Path("fremd")));
  EXPECT_EQ(folder.Names("ziel"), std::vector<std::string>{});
}

}  // namespace
}  // namespace q470
