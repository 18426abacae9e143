// Saving a file on Windows: what differs from POSIX. Only a regular file is
// replaced; the move replaces the target and writes through, so no folder
// needs syncing. Names are UTF-8 and go to the wide functions, so that any
// folder name works, not only those of the ANSI code page.
#include <windows.h>
#include <aclapi.h>

#include <string>
#include <vector>

#include "base/reparse_points_win32.h"
#include "base/user_only_access_win32.h"
#include "base/wide_text.h"
#include "export/transfer_file_system.h"

namespace q470::transfer_file {

namespace {

constexpr std::size_t kChunk = 64 * 1024;

HANDLE AsHandle(FileId file) { return reinterpret_cast<HANDLE>(file); }

}  // namespace

// Only a regular file is replaced: a folder, a device name (NUL, COM1, a
// pipe) and a read-only file stay as they are; Windows refuses the last,
// but not every system that runs Windows programs does (Wine replaces it).
// Asked of a handle without read or write access, which takes no port. A
// name that is not there yet is created. Reparse points that another user
// made are not followed (reparse_points_win32.h).
bool ResolveTarget(std::string& path, TargetFound& found) {
  if (!ReparsePointsTrusted(path)) return false;
  const HANDLE h =
      CreateFileW(WideText(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  const bool regular =
      GetFileType(h) == FILE_TYPE_DISK && GetFileInformationByHandle(h, &info) != 0 &&
      (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) == 0;
  CloseHandle(h);
  found.Exists = regular;
  return regular;
}

// "C:\daten\", "C:" for "C:mess.dat".
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  if (slash != std::string::npos) return path.substr(0, slash + 1);
  if (path.size() >= 2 && path[1] == ':') return path.substr(0, 2);
  return std::string();
}

// Made with an access list of the user alone, whatever the save is for:
// nobody else can open it while it is written, nor when a killed program
// leaves it behind; it gets the target's list once it is complete
// (GiveTargetsAccess). FILE_SHARE_DELETE lets a console control handler
// delete it while it is open (termination_cleanup_win32.cpp).
Created CreateNew(const std::string& path, FileAccess, FileId& file) {
  const PACL acl = UserOnlyAccessList(false);
  if (acl == nullptr) return Created::Failed;
  SECURITY_DESCRIPTOR descriptor{};
  SECURITY_ATTRIBUTES attributes{sizeof attributes, &descriptor, FALSE};
  HANDLE h = INVALID_HANDLE_VALUE;
  DWORD error = ERROR_INVALID_PARAMETER;
  if (InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) != 0 &&
      SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE) != 0 &&
      SetSecurityDescriptorControl(&descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED) != 0) {
    h = CreateFileW(WideText(path).c_str(), GENERIC_WRITE | WRITE_DAC | READ_CONTROL,
                    FILE_SHARE_DELETE, &attributes, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    error = GetLastError();
  }
  LocalFree(acl);
  if (h != INVALID_HANDLE_VALUE) {
    file = reinterpret_cast<FileId>(h);
    return Created::Ok;
  }
  return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? Created::NameTaken
                                                                     : Created::Failed;
}

bool WriteAll(FileId file, const char* data, std::size_t size) {
  while (size > 0) {
    const DWORD piece = static_cast<DWORD>(size < kChunk ? size : kChunk);
    DWORD written = 0;
    if (WriteFile(AsHandle(file), data, piece, &written, nullptr) == 0 || written == 0) {
      return false;
    }
    data += written;
    size -= written;
  }
  return true;
}

// A shared file gets the access list of the file it replaces: one cut off
// from its folder's is copied whole; otherwise its own entries are, and
// those of the folder come as for any file made there. A new one gets
// just what the folder gives its files. A private file keeps the user's
// alone. A volume without access lists (FAT) has nothing to give.
bool GiveTargetsAccess(FileId file, const std::string& temp, const std::string& target,
                       FileAccess access, const TargetFound& found) {
  if (access == FileAccess::OwnerOnly || !KeepsAccessLists(AsHandle(file))) return true;
  std::vector<BYTE> own(sizeof(ACL));
  bool isProtected = false;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  PACL targets = nullptr;
  if (found.Exists) {
    const HANDLE h = CreateFileW(WideText(target).c_str(), READ_CONTROL,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    const DWORD read = GetSecurityInfo(h, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                       nullptr, &targets, nullptr, &descriptor);
    CloseHandle(h);
    if (read != ERROR_SUCCESS) return false;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    isProtected = GetSecurityDescriptorControl(descriptor, &control, &revision) != 0 &&
                  (control & SE_DACL_PROTECTED) != 0;
  }
  bool ok = true;
  PACL given = targets;
  if (!isProtected) {
    if (targets != nullptr) own.resize(targets->AclSize);
    given = reinterpret_cast<PACL>(own.data());
    ok = InitializeAcl(given, static_cast<DWORD>(own.size()), ACL_REVISION) != 0;
    for (DWORD i = 0; ok && targets != nullptr && i < targets->AceCount; ++i) {
      void* ace = nullptr;
      ok = GetAce(targets, i, &ace) != 0;
      const ACE_HEADER* header = static_cast<const ACE_HEADER*>(ace);
      if (ok && (header->AceFlags & INHERITED_ACE) == 0) {
        ok = AddAce(given, ACL_REVISION, MAXDWORD, ace, header->AceSize) != 0;
      }
    }
  }
  const SECURITY_INFORMATION what =
      DACL_SECURITY_INFORMATION |
      (isProtected ? PROTECTED_DACL_SECURITY_INFORMATION : UNPROTECTED_DACL_SECURITY_INFORMATION);
  std::wstring name = WideText(temp);
  ok = ok && SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, what, nullptr, nullptr, given,
                                   nullptr) == ERROR_SUCCESS;
  if (descriptor != nullptr) LocalFree(descriptor);
  return ok;
}

bool FlushToDisk(FileId file) { return FlushFileBuffers(AsHandle(file)) != 0; }

bool CloseFile(FileId file) { return CloseHandle(AsHandle(file)) != 0; }

// A folder of that name refuses the move and stays as it was.
bool ReplaceTarget(const std::string& temp, const std::string& target) {
  return MoveFileExW(WideText(temp).c_str(), WideText(target).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

// Without MOVEFILE_REPLACE_EXISTING the move never replaces.
Created NameNew(const std::string& temp, const std::string& target) {
  if (MoveFileExW(WideText(temp).c_str(), WideText(target).c_str(), MOVEFILE_WRITE_THROUGH) != 0) {
    return Created::Ok;
  }
  const DWORD error = GetLastError();
  return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? Created::NameTaken
                                                                     : Created::Failed;
}

void RemoveFile(const std::string& path) { DeleteFileW(WideText(path).c_str()); }

void SyncFolder(const std::string&) {}

}  // namespace q470::transfer_file
