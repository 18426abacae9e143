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

bool MakePrivateFolder(const std::string& folder) {
  std::wstring path = WideText(folder);
  if (CreateDirectoryW(path.c_str(), nullptr) == 0 && GetLastError() != ERROR_ALREADY_EXISTS) {
    return false;
  }
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return false;
  }
  const PACL acl = UserOnlyAccessList(true);
  if (acl == nullptr) return false;
  const DWORD result = SetNamedSecurityInfoW(
      path.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
      nullptr, nullptr, acl, nullptr);
  LocalFree(acl);
  return result == ERROR_SUCCESS;
}

}  // namespace q470
