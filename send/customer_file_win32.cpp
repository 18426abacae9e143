// Opening and reading the customer file on Windows.
#include <windows.h>

#include "base/wide_text.h"
#include "send/customer_file_system.h"

namespace q470::customer_file {

namespace {

HANDLE AsHandle(FileId file) { return reinterpret_cast<HANDLE>(file); }

bool NameCannotExist(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
         error == ERROR_INVALID_NAME || error == ERROR_BAD_PATHNAME;
}

}  // namespace

CustomerFileRead OpenForReading(const std::string& path, FileId& file) {
  // Read-only, and others may only read meanwhile: a file that another
  // program has open for writing fails here with a sharing violation. A
  // folder fails with "access denied".
  const HANDLE h = CreateFileW(WideText(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    return NameCannotExist(GetLastError()) ? CustomerFileRead::NotFound
                                           : CustomerFileRead::ReadError;
  }
  file = reinterpret_cast<FileId>(h);
  return CustomerFileRead::Ok;
}

// The sharing mode of the open already keeps writers out.
bool MayRead(FileId file) { return GetFileType(AsHandle(file)) == FILE_TYPE_DISK; }

std::ptrdiff_t ReadSome(FileId file, char* buffer, std::size_t size) {
  DWORD got = 0;
  if (!ReadFile(AsHandle(file), buffer, static_cast<DWORD>(size), &got, nullptr)) return -1;
  return static_cast<std::ptrdiff_t>(got);
}

void CloseFile(FileId file) { CloseHandle(AsHandle(file)); }

}  // namespace q470::customer_file
