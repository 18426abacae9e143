/*
 * Builds Windows security pieces for the current user: an access list that gives that user full
 * control, the user and owner SIDs from the process token, a file's owner, and whether a volume
 * keeps access lists. SIDs are passed around as byte vectors copied out of Windows buffers, so no
 * caller holds a pointer into a token buffer or descriptor that has been freed. An empty vector
 * means failure throughout, and IsOneOf matches nothing against an empty owner.
 */
#include <aclapi.h>

#include <vector>

#include "base/user_only_access_win32.h"

namespace q470 {

namespace {

std::vector<BYTE> CopyOf(PSID sid) {
  if (sid == nullptr || IsValidSid(sid) == 0) return {};
  std::vector<BYTE> copy(GetLengthSid(sid));
  if (CopySid(static_cast<DWORD>(copy.size()), copy.data(), sid) == 0) return {};
  return copy;
}

// The security identifier that an item of the process's token names:
// TokenUser and TokenOwner both begin with a pointer to it, into the
// buffer that GetTokenInformation fills.
std::vector<BYTE> TokenSid(TOKEN_INFORMATION_CLASS item) {
  HANDLE token = nullptr;
  if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token) == 0) return {};
  DWORD size = 0;
  // This first call only learns the needed size; its failure is expected and ignored.
  GetTokenInformation(token, item, nullptr, 0, &size);
  std::vector<BYTE> buffer(size);
  // The size check guards the read at the return: the buffer must hold at least the leading SID
  // pointer before it is dereferenced.
  const bool ok =
      size >= sizeof(PSID) && GetTokenInformation(token, item, buffer.data(), size, &size) != 0;
  CloseHandle(token);
  // The SID lies inside `buffer`, so it is copied out before the buffer goes away.
  return ok ? CopyOf(*reinterpret_cast<PSID*>(buffer.data())) : std::vector<BYTE>();
}

}  // namespace

PACL UserOnlyAccessList(bool inherited) {
  std::vector<BYTE> sid = TokenSid(TokenUser);
  if (sid.empty()) return nullptr;
  EXPLICIT_ACCESSW access{};
  access.grfAccessPermissions = GENERIC_ALL;
  access.grfAccessMode = SET_ACCESS;
  access.grfInheritance = inherited ? SUB_CONTAINERS_AND_OBJECTS_INHERIT : NO_INHERITANCE;
  access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
  access.Trustee.TrusteeType = TRUSTEE_IS_USER;
  // `sid` stays alive until SetEntriesInAclW has built the list from it.
  access.Trustee.ptstrName = reinterpret_cast<LPWSTR>(sid.data());
  PACL acl = nullptr;
  if (SetEntriesInAclW(1, &access, nullptr, &acl) != ERROR_SUCCESS) return nullptr;
  return acl;
}

std::vector<std::vector<BYTE>> UserOwnerSids() {
  std::vector<std::vector<BYTE>> sids;
  for (const TOKEN_INFORMATION_CLASS item : {TokenUser, TokenOwner}) {
    if (std::vector<BYTE> sid = TokenSid(item); !sid.empty()) sids.push_back(std::move(sid));
  }
  return sids;
}

std::vector<BYTE> OwnerOf(HANDLE handle) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                      nullptr, &descriptor) != ERROR_SUCCESS) {
    return {};
  }
  std::vector<BYTE> copy = CopyOf(owner);
  // `owner` points into `descriptor`, so the copy is taken before the descriptor is freed.
  LocalFree(descriptor);
  return copy;
}

bool KeepsAccessLists(HANDLE handle) {
  DWORD flags = 0;
  return GetVolumeInformationByHandleW(handle, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0) !=
             0 &&
         (flags & FILE_PERSISTENT_ACLS) != 0;
}

bool IsOneOf(const std::vector<BYTE>& owner, const std::vector<std::vector<BYTE>>& sids) {
  if (owner.empty()) return false;
  for (const std::vector<BYTE>& sid : sids) {
    // The lengths are compared first; the const_cast is only because EqualSid takes non-const
    // pointers.
    if (sid.size() == owner.size() &&
        EqualSid(const_cast<BYTE*>(sid.data()), const_cast<BYTE*>(owner.data())) != 0) {
      return true;
    }
  }
  return false;
}

}  // namespace q470
