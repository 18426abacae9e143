// Opening on the Windows desktop: the program the user chose for the file's
// kind (the browser for .html), Explorer for a folder.
#include <windows.h>

#include <shellapi.h>

#include <string>

#include "app/desktop_open.h"
#include "app/handbook.h"
#include "base/wide_text.h"

namespace q470 {

bool IsRegularFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(WideText(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool OpenOnDesktop(const std::string& path) {
  // Values above 32 mean the path was handed on.
  const HINSTANCE result =
      ShellExecuteW(nullptr, L"open", WideText(path).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  return reinterpret_cast<INT_PTR>(result) > 32;
}

}  // namespace q470
