#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <climits>
#include <deque>
#include <string>
#include <utility>

#include "base/protected_links.h"

namespace q470 {

namespace {

// Linux gives up after as many links in one path.
constexpr int kMaxLinksFollowed = 40;
// statfs's f_type of /proc (linux/magic.h).
constexpr long kProcFileSystem = 0x9fa0;

// The parts between slashes, empty ones and "." dropped.
std::deque<std::string> PartsOf(const std::string& path) {
  std::deque<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(start, end - start);
    if (!part.empty() && part != ".") parts.push_back(std::move(part));
    start = end + 1;
  }
  return parts;
}

std::string Joined(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool InProcFileSystem(const std::string& folder) {
  struct statfs info {};
  return ::statfs(folder.empty() ? "." : folder.c_str(), &info) == 0 &&
         static_cast<long>(info.f_type) == kProcFileSystem;
}

bool ReadLink(const std::string& path, std::string& text) {
  text.assign(PATH_MAX, '\0');
  const ssize_t length = ::readlink(path.c_str(), text.data(), text.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= text.size()) return false;
  text.resize(static_cast<std::size_t>(length));
  return true;
}

// The walk keeps `reached` free of links, so ".." in it is the parent the
// kernel would reach, and its folder is the one a link's rule is checked in.
bool Walk(std::string& path, bool keepKernelLink, bool& endsInLink) {
  endsInLink = false;
  if (path.empty()) return true;
  std::string reached = path.front() == '/' ? "/" : "";
  std::deque<std::string> rest = PartsOf(path);
  const bool endsInSlash = path.back() == '/' && path != "/";
  int followed = 0;
  while (!rest.empty()) {
    const std::string part = std::move(rest.front());
    rest.pop_front();
    const std::string next = Joined(reached, part);
    struct stat info {};
    if (part == ".." || (::lstat(next.c_str(), &info) == 0 && !S_ISLNK(info.st_mode))) {
      reached = next;
      continue;
    }
    if (!S_ISLNK(info.st_mode)) {
      // Nothing of that name (or nothing we may look at): no link further
      // on can exist yet, and the write shows what is wrong.
      reached = next;
      for (const std::string& left : rest) reached = Joined(reached, left);
      break;
    }
    if (++followed > kMaxLinksFollowed || !TrustedInFolder(reached, info.st_uid)) return false;
    if (keepKernelLink && rest.empty() && !endsInSlash && InProcFileSystem(reached)) {
      reached = next;
      endsInLink = true;
      break;
    }
    std::string text;
    if (!ReadLink(next, text)) return false;
    // assign(1, c) rather than = "/": GCC 12 at -O3 warns falsely of overlap.
    if (text.front() == '/') reached.assign(1, '/');
    const std::deque<std::string> inLink = PartsOf(text);
    rest.insert(rest.begin(), inLink.begin(), inLink.end());
  }
  if (reached.empty()) reached.assign(1, '.');
  if (endsInSlash) reached += '/';
  path = reached;
  return true;
}

}  // namespace

bool FollowProtectedLinks(std::string& path) {
  bool endsInLink = false;
  return Walk(path, false, endsInLink);
}

bool FollowProtectedLinksToOpen(std::string& path, bool& endsInLink) {
  return Walk(path, true, endsInLink);
}

bool IsStickyOpenFolder(const std::string& folder) {
  struct stat holder {};
  return ::stat(folder.empty() ? "." : folder.c_str(), &holder) == 0 &&
         (holder.st_mode & S_ISVTX) != 0 && (holder.st_mode & S_IWOTH) != 0;
}

// The kernel's rule: a sticky folder that others may write trusts only
// what belongs to us or to the folder's owner.
bool TrustedInFolder(const std::string& folder, uid_t owner) {
  struct stat holder {};
  if (::stat(folder.empty() ? "." : folder.c_str(), &holder) != 0) return false;
  const bool open = (holder.st_mode & S_ISVTX) != 0 && (holder.st_mode & S_IWOTH) != 0;
  return !open || owner == ::geteuid() || owner == holder.st_uid;
}

bool MayWriteExisting(const std::string& folder, uid_t owner, mode_t mode) {
  return !(S_ISREG(mode) || S_ISFIFO(mode)) || TrustedInFolder(folder, owner);
}

}  // namespace q470
