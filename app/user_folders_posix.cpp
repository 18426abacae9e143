// The program's folder and the per-user data folder on Linux.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/user_folders.h"
#include "base/protected_links.h"

namespace q470 {

const char kUserDataFolderName[] = "~/.local/share/Quillon470/";

namespace {

bool IsAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

// Whether the effective user may keep its data in `folder`: the folder, or
// the nearest of its parents that exists, is that user's own. Root run with
// a user's environment (sudo -E) would otherwise leave folders of its own in
// that user's home, which break the user's next fetch, and would write
// where that user may lay links.
bool IsOwnPlace(std::filesystem::path folder) {
  for (;;) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0) {
      return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
    }
    if (errno != ENOENT || !folder.has_relative_path()) return false;
    folder = folder.parent_path();
  }
}

// Whether nobody else can put something in the way of `folder` (with its
// separator): every link on its way passes the kernel's rule, every part of
// it that lies in a sticky folder everyone may write is a folder trusted
// there, and it is not itself in such a folder, where anyone may take its
// name first. Parts not made yet are the ones we make.
bool OthersCannotDivert(const std::string& folder) {
  std::string reached = folder;
  if (!FollowProtectedLinks(reached)) return false;
  std::filesystem::path path = std::filesystem::path(reached).lexically_normal();
  if (!path.has_filename()) path = path.parent_path();
  std::filesystem::path walked;
  for (const std::filesystem::path& part : path) {
    const std::string holder = walked.string();
    walked /= part;
    if (holder.empty() || !IsStickyOpenFolder(holder)) continue;
    if (walked == path) return false;
    struct stat info {};
    if (::lstat(walked.c_str(), &info) != 0) continue;  // ours to make
    if (!S_ISDIR(info.st_mode) || !TrustedInFolder(holder, info.st_uid)) return false;
  }
  return true;
}

// The account's own home; empty when it has none.
std::string AccountHome() {
  const passwd* account = ::getpwuid(::geteuid());
  return account && IsAbsolute(account->pw_dir) ? account->pw_dir : "";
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

// $XDG_DATA_HOME, else $HOME's, else the account's home's: the first where
// both the folder named and the data folder in it are the effective user's
// own and nobody else can divert it. Never a shared folder such as /tmp (nor
// a link that another user put there), nor another user's home named by an
// inherited environment.
std::string UserDataFolder() {
  struct Place {
    std::string named;  // by the environment or the account
    std::string folder;
  };
  std::vector<Place> places;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); IsAbsolute(xdg))
    places.push_back({xdg, std::string(xdg) + "/Quillon470/"});
  if (const char* home = std::getenv("HOME"); IsAbsolute(home))
    places.push_back({home, std::string(home) + "/.local/share/Quillon470/"});
  if (const std::string home = AccountHome(); !home.empty())
    places.push_back({home, home + "/.local/share/Quillon470/"});
  for (const Place& place : places) {
    if (!IsOwnPlace(place.named) || !IsOwnPlace(place.folder) ||
        !OthersCannotDivert(place.folder)) {
      continue;
    }
    std::error_code ec;
    std::filesystem::create_directories(place.folder, ec);
    // Again on what is there now: something may have taken a name meanwhile.
    if (OthersCannotDivert(place.folder)) return place.folder;
  }
  return "";
}

bool FolderIsWritable(const std::string& folder) {
  return ::access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) == 0;
}

// Installed programs live where the build's install rules put them.
bool InSystemProgramFolder(const std::string&) { return false; }

}  // namespace q470
