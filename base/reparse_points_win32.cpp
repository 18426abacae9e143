/*
 * Walks a full path from its root, part by part, and refuses it when a reparse point on the way
 * belongs neither to the user, nor to LocalSystem or the Administrators group, nor to the owner of
 * the folder that holds it. Each owner is read from a handle to the item itself, never from what
 * it leads to. IsReparsePoint checks a file that is open already.
 */
#include <string>
#include <vector>

#include "base/reparse_points_win32.h"
#include "base/user_only_access_win32.h"
#include "base/wide_text.h"

namespace q470 {

namespace {

// The file or folder itself, not what a reparse point leads to.
HANDLE OpenItself(const std::wstring& path) {
  // READ_CONTROL is enough to read the owner; backup semantics lets a folder open too, and full
  // sharing keeps others' open handles from making the open fail.
  return CreateFileW(path.c_str(), READ_CONTROL,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

std::vector<BYTE> OwnerOfPath(const std::wstring& path) {
  const HANDLE h = OpenItself(path);
  // An item that cannot be opened gives an empty owner, which IsSystem counts as not the system's.
  if (h == INVALID_HANDLE_VALUE) return {};
  std::vector<BYTE> owner = OwnerOf(h);
  CloseHandle(h);
  return owner;
}

bool IsSystem(std::vector<BYTE>& owner) {
  return !owner.empty() && (IsWellKnownSid(owner.data(), WinLocalSystemSid) != 0 ||
                            IsWellKnownSid(owner.data(), WinBuiltinAdministratorsSid) != 0);
}

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Where the root of a full path ends: after "C:\", "\\server\share\", or
// their "\\?\" forms.
std::size_t RootLength(const std::wstring& path) {
  std::size_t start = 0;
  // "\\?\UNC\srv\share\x" starts its server part at 8; the loop below then ends the root after
  // "share\".
  if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) {
    start = 8;
  } else if (path.rfind(L"\\\\?\\", 0) == 0) {
    start = 4;
  } else if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    start = 2;
  } else {
    return path.size() >= 3 && path[1] == L':' ? 3 : 0;
  }
  // "\\?\C:\x" gives 7; a "\\?\" form without a drive letter gives just 4.
  if (start == 4) return path.size() >= 7 && path[5] == L':' ? 7 : 4;
  // "server\share\": two parts.
  std::size_t at = start;
  for (int part = 0; part < 2 && at < path.size(); ++part) {
    while (at < path.size() && !IsSeparator(path[at])) ++at;
    if (at < path.size()) ++at;
  }
  return at;
}

}  // namespace

bool ReparsePointsTrusted(const std::string& path) {
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    // A buffer too small makes the call return the length needed, terminator included, so the
    // second pass fits; a length below the buffer size means success.
    const DWORD n = GetFullPathNameW(WideText(path).c_str(), static_cast<DWORD>(full.size()),
                                     full.data(), nullptr);
    if (n == 0) return false;
    if (n < full.size()) {
      full.resize(n);
      break;
    }
    full.resize(n);
  }
  const std::vector<std::vector<BYTE>> users = UserOwnerSids();
  for (std::size_t start = RootLength(full); start < full.size();) {
    std::size_t end = start;
    while (end < full.size() && !IsSeparator(full[end])) ++end;
    const std::wstring part = full.substr(0, end);
    const DWORD attributes = GetFileAttributesW(part.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return true;  // nothing further exists yet
    // end > start skips the empty part between doubled separators.
    if (end > start && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      std::vector<BYTE> owner = OwnerOfPath(part);
      if (!IsOneOf(owner, users) && !IsSystem(owner) &&
          !IsOneOf(owner, {OwnerOfPath(full.substr(0, start))})) {
        return false;
      }
    }
    start = end + 1;
  }
  return true;
}

bool IsReparsePoint(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info{};
  // A failed query counts as a reparse point, so a caller refuses what it cannot check.
  return GetFileInformationByHandle(handle, &info) == 0 ||
         (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

}  // namespace q470
