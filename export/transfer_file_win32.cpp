// Saving a file on Windows: what differs from POSIX. Only a regular file is
// replaced; the move replaces the target and writes through, so no folder
// needs syncing. Names are UTF-8 and go to the wide functions, so that any
// folder name works, not only those of the ANSI code page.
#include <windows.h>

#include <string>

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
// name that is not there yet is created.
bool ResolveTarget(std::string& path) {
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
  return regular;
}

// "C:\daten\", "C:" for "C:mess.dat".
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  if (slash != std::string::npos) return path.substr(0, slash + 1);
  if (path.size() >= 2 && path[1] == ':') return path.substr(0, 2);
  return std::string();
}

// A private file takes its access list from its folder, which the caller
// has made the user's alone. FILE_SHARE_DELETE lets a console control
// handler delete it while it is open (termination_cleanup_win32.cpp).
Created CreateNew(const std::string& path, FileAccess, FileId& file) {
  const HANDLE h = CreateFileW(WideText(path).c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                               CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    file = reinterpret_cast<FileId>(h);
    return Created::Ok;
  }
  const DWORD error = GetLastError();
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

bool FlushToDisk(FileId file, FileAccess, const std::string&) {
  return FlushFileBuffers(AsHandle(file)) != 0;
}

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
