// The folder's access list is replaced by one entry: the user's own account,
// full control, inherited by every file and folder made in it. Inheritance
// from above is cut, so an administrator's wider list on the data folder
// does not reach in.
#include <windows.h>
#include <aclapi.h>

#include <string>

#include "app/private_folder.h"
#include "base/user_only_access_win32.h"
#include "base/wide_text.h"

namespace q470 {

// The folder itself is opened, never what a reparse point leads to, and
// only one of the user's own is taken: a junction or another user's folder
// there would take the archive (and this access list) wherever they chose.
bool MakePrivateFolder(const std::string& folder) {
  const std::wstring path = WideText(folder);
  if (CreateDirectoryW(path.c_str(), nullptr) == 0 && GetLastError() != ERROR_ALREADY_EXISTS) {
    return false;
  }
  const HANDLE h =
      CreateFileW(path.c_str(), READ_CONTROL | WRITE_DAC,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  const PACL acl = UserOnlyAccessList(true);
  const bool ok = acl != nullptr && GetFileInformationByHandle(h, &info) != 0 &&
                  (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                  (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 &&
                  IsOneOf(OwnerOf(h), UserOwnerSids()) &&
                  SetSecurityInfo(h, SE_FILE_OBJECT,
                                  DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                  nullptr, nullptr, acl, nullptr) == ERROR_SUCCESS;
  if (acl != nullptr) LocalFree(acl);
  CloseHandle(h);
  return ok;
}

}  // namespace q470
