// Files are opened with CreateFileW and handed to the C library, so that
// the access list and the kind of file are settled before the first byte.
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <aclapi.h>

#include "base/open_file.h"
#include "base/reparse_points_win32.h"
#include "base/user_only_access_win32.h"
#include "base/wide_text.h"

namespace q470 {

namespace {

std::FILE* StreamOf(HANDLE h, int flags, const char* mode) {
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), flags);
  if (fd < 0) {
    CloseHandle(h);
    return nullptr;
  }
  std::FILE* file = _fdopen(fd, mode);
  if (file == nullptr) _close(fd);
  return file;
}

}  // namespace

// A new file gets the access list at creation; one that is there already
// gets it before it is emptied (a failure leaves it as it was). Reparse
// points another user made are not followed, and the file itself is opened,
// never what a reparse point put there since leads to. A file on a disk
// that is there already must be the user's own: its owner could change any
// access list back and read the trace. A console or a pipe the user names
// is written as it is, and so is a file on a volume without access lists
// (FAT), which has neither owner nor list.
std::FILE* OpenPrivateFileForWriting(const std::string& name) {
  if (!ReparsePointsTrusted(name)) return nullptr;
  const PACL acl = UserOnlyAccessList(false);
  if (acl == nullptr) return nullptr;
  SECURITY_DESCRIPTOR descriptor{};
  SECURITY_ATTRIBUTES attributes{sizeof attributes, &descriptor, FALSE};
  HANDLE h = INVALID_HANDLE_VALUE;
  if (InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) != 0 &&
      SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE) != 0 &&
      SetSecurityDescriptorControl(&descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED) != 0) {
    h = CreateFileW(WideText(name).c_str(), GENERIC_WRITE | WRITE_DAC | READ_CONTROL,
                    FILE_SHARE_READ, &attributes, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  }
  const bool existed = h != INVALID_HANDLE_VALUE && GetLastError() == ERROR_ALREADY_EXISTS;
  bool ok = h != INVALID_HANDLE_VALUE;
  if (ok && existed && GetFileType(h) == FILE_TYPE_DISK) {
    const bool madeOurs =
        !KeepsAccessLists(h) ||
        (IsOneOf(OwnerOf(h), UserOwnerSids()) &&
         SetSecurityInfo(h, SE_FILE_OBJECT,
                         DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                         nullptr, acl, nullptr) == ERROR_SUCCESS);
    ok = !IsReparsePoint(h) && madeOurs && SetEndOfFile(h) != 0;
  }
  LocalFree(acl);
  if (!ok) {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    return nullptr;
  }
  return StreamOf(h, _O_WRONLY | _O_BINARY, "wb");
}

// A device name (NUL, COM1) or a pipe is no file on a disk; a folder does
// not open without FILE_FLAG_BACKUP_SEMANTICS.
ReadOpened OpenRegularFileForReading(const std::string& name, std::FILE*& file) {
  const HANDLE h =
      CreateFileW(WideText(name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return ReadOpened::Missing;
  if (GetFileType(h) != FILE_TYPE_DISK) {
    CloseHandle(h);
    return ReadOpened::NotRegular;
  }
  file = StreamOf(h, _O_RDONLY | _O_BINARY, "rb");
  return file != nullptr ? ReadOpened::Ok : ReadOpened::Missing;
}

}  // namespace q470
