// The program's folder and the per-user data folder on Linux.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/user_folders.h"

namespace q470 {

const char kUserDataFolderName[] = "~/.local/share/Quillon470/";

namespace {

bool IsAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

// $HOME, else the account's home: never a shared folder such as /tmp, where
// another user could lay a link in the way of a file written as root.
std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); IsAbsolute(home)) return home;
  if (const passwd* account = ::getpwuid(::geteuid()); account && IsAbsolute(account->pw_dir))
    return account->pw_dir;
  return "";
}

}  // namespace

std::string ProgramFolderOfExecutable() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "./";
  std::string folder = exe.parent_path().string();
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

std::string UserDataFolder() {
  std::string base;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); IsAbsolute(xdg)) {
    base = xdg;
  } else if (const std::string home = HomeFolder(); !home.empty()) {
    base = home + "/.local/share";
  } else {
    return "";
  }
  const std::string folder = base + "/Quillon470/";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return folder;
}

bool FolderIsWritable(const std::string& folder) {
  return ::access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) == 0;
}

// Installed programs live where the build's install rules put them.
bool InSystemProgramFolder(const std::string&) { return false; }

}  // namespace q470
