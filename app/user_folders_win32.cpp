// The program's folder and the per-user data folder on Windows. Paths are
// UTF-8 here and UTF-16 towards Windows, so folders with any name work.
#include <windows.h>

#include <string>
#include <vector>

#include "app/user_folders.h"
#include "base/reparse_points_win32.h"
#include "base/wide_text.h"

namespace q470 {

const char kUserDataFolderName[] = "%LOCALAPPDATA%\\Quillon470\\";

namespace {

std::string WithTrailingBackslash(std::string folder) {
  if (folder.empty() || (folder.back() != '\\' && folder.back() != '/')) folder += '\\';
  return folder;
}

std::string FolderOf(const std::string& path) {
  const std::size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

std::string TempFolder() {
  wchar_t buffer[MAX_PATH + 1];
  const DWORD n = GetTempPathW(MAX_PATH + 1, buffer);
  return n > 0 && n <= MAX_PATH ? Utf8Text(std::wstring_view(buffer, n)) : std::string(".\\");
}

std::string Environment(const wchar_t* name) {
  const DWORD n = GetEnvironmentVariableW(name, nullptr, 0);
  if (n == 0) return std::string();
  std::wstring value(n, L'\0');
  const DWORD got = GetEnvironmentVariableW(name, value.data(), n);
  value.resize(got < n ? got : 0);
  return Utf8Text(value);
}

// Whether `folder` is `parent` or lies in it; names compare without regard
// to case, as Windows compares them.
bool IsInFolder(const std::string& folder, std::string parent) {
  if (parent.empty()) return false;
  parent = WithTrailingBackslash(parent);
  const std::wstring wideFolder = WideText(WithTrailingBackslash(folder));
  const std::wstring wideParent = WideText(parent);
  return wideFolder.size() >= wideParent.size() &&
         CompareStringOrdinal(wideFolder.c_str(), static_cast<int>(wideParent.size()),
                              wideParent.c_str(), static_cast<int>(wideParent.size()),
                              TRUE) == CSTR_EQUAL;
}

}  // namespace

std::string ProgramFolderOfExecutable() {
  // Long paths do not fit MAX_PATH: grow until the name fits.
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return ".\\";
    if (n < buffer.size()) {
      return WithTrailingBackslash(FolderOf(Utf8Text(std::wstring_view(buffer.data(), n))));
    }
    if (buffer.size() >= 32768) return ".\\";
    buffer.resize(buffer.size() * 2);
  }
}

// None where another user's reparse point is on the way to it.
std::string UserDataFolder() {
  const std::string local = Environment(L"LOCALAPPDATA");
  const std::string base = local.empty() ? TempFolder() : WithTrailingBackslash(local);
  const std::string folder = base + "Quillon470\\";
  if (!ReparsePointsTrusted(folder)) return "";
  CreateDirectoryW(WideText(folder).c_str(), nullptr);  // already there is fine
  return ReparsePointsTrusted(folder) ? folder : "";
}

// An installer puts the programs below "Program Files", which an
// administrator (or Wine, which keeps no access lists) may be able to write.
bool InSystemProgramFolder(const std::string& folder) {
  for (const wchar_t* name : {L"ProgramFiles", L"ProgramW6432", L"ProgramFiles(x86)"}) {
    if (IsInFolder(folder, Environment(name))) return true;
  }
  return false;
}

// Permissions on Windows live in access lists that no attribute shows (a
// normal user may not write into "C:\Program Files"), so the only sure test
// is to create a file there; it disappears when closed.
bool FolderIsWritable(const std::string& folder) {
  const std::string probe = WithTrailingBackslash(folder.empty() ? "." : folder) +
                            "q470-write-test-" + std::to_string(GetCurrentProcessId()) + ".tmp";
  const HANDLE h = CreateFileW(WideText(probe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  return true;
}

}  // namespace q470
