// Saving a line list on Windows: a new temporary file beside the target,
// written, flushed to disk and moved over the target in one step. Until the
// move the old file stays as it was; a failure removes the temporary file.
#include <windows.h>

#include <random>
#include <string>
#include <vector>

#include "export/crlf_lines.h"
#include "export/transfer_file.h"

namespace q470 {

namespace {

constexpr std::size_t kChunk = 64 * 1024;

// The folder part with its separator ("C:\daten\", "C:" for "C:mess.dat"),
// empty for a bare name.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  if (slash != std::string::npos) return path.substr(0, slash + 1);
  if (path.size() >= 2 && path[1] == ':') return path.substr(0, 2);
  return std::string();
}

HANDLE CreateUniqueFile(const std::string& folder, std::string& tempPath) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device entropy;
  std::minstd_rand pick(entropy());
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = ".q470-";
    for (int i = 0; i < 8; ++i) name += kLetters[pick() % (sizeof kLetters - 1)];
    tempPath = folder + name + ".tmp";
    const HANDLE h = CreateFileA(tempPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) return h;
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
  }
  return INVALID_HANDLE_VALUE;
}

bool WriteAll(HANDLE h, const char* data, std::size_t size) {
  while (size > 0) {
    const DWORD piece = static_cast<DWORD>(size < kChunk ? size : kChunk);
    DWORD written = 0;
    if (WriteFile(h, data, piece, &written, nullptr) == 0 || written == 0) return false;
    data += written;
    size -= written;
  }
  return true;
}

// Windows refuses to replace a read-only file, but not every system that
// runs Windows programs does (Wine does replace it): ask first.
bool IsReadOnlyFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

bool SaveLines(const std::string& path, const std::vector<std::string>& lines) {
  if (path.empty() || IsReadOnlyFile(path)) return false;
  std::string tempPath;
  const HANDLE h = CreateUniqueFile(FolderOf(path), tempPath);
  if (h == INVALID_HANDLE_VALUE) return false;

  bool ok = WriteCrLfLines(lines, [h](const char* data, std::size_t size) { return WriteAll(h, data, size); }) && FlushFileBuffers(h) != 0;
  if (CloseHandle(h) == 0) ok = false;
  // A folder of that name refuses the move and stays as it was.
  if (ok) {
    ok = MoveFileExA(tempPath.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  }
  if (!ok) {
    DeleteFileA(tempPath.c_str());
    return false;
  }
  return true;
}

}  // namespace q470
