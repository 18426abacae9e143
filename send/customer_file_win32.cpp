// Opening and reading the customer file on Windows.
#include <windows.h>

#include <vector>

#include "send/customer_file.h"
#include "send/customer_text.h"

namespace q470 {

namespace {

class FileHandle {
 public:
  explicit FileHandle(HANDLE h) : h_(h) {}
  ~FileHandle() {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  HANDLE get() const { return h_; }

 private:
  HANDLE h_;
};

bool NameCannotExist(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
         error == ERROR_INVALID_NAME || error == ERROR_BAD_PATHNAME;
}

}  // namespace

CustomerFileRead ReadCustomerFile(const std::string& path, std::vector<std::string>& lines) {
  if (path.empty()) return CustomerFileRead::NotFound;

  // Read-only, and others may only read meanwhile: a file that another
  // program has open for writing fails here with a sharing violation. A
  // folder fails with "access denied".
  FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) {
    return NameCannotExist(GetLastError()) ? CustomerFileRead::NotFound : CustomerFileRead::ReadError;
  }
  if (GetFileType(file.get()) != FILE_TYPE_DISK) return CustomerFileRead::ReadError;

  CustomerTextSplitter splitter;
  std::vector<char> buffer(64 * 1024);
  while (!splitter.TextEnded()) {
    DWORD got = 0;
    if (!ReadFile(file.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) {
      return CustomerFileRead::ReadError;
    }
    if (got == 0) break;
    if (!splitter.Feed({buffer.data(), got})) return CustomerFileRead::ReadError;
  }
  std::vector<std::string> result;
  if (!splitter.Finish(result)) return CustomerFileRead::ReadError;
  lines = std::move(result);
  return CustomerFileRead::Ok;
}

}  // namespace q470
