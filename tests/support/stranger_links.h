// Links that another user put where everyone may write, as in /tmp: the
// case of the kernel's protected_symlinks rule, which the programs keep
// whatever the system's setting is. Giving a link to another user needs
// root (lchown); the tests that do are skipped for anyone else.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/other_user.h"

namespace q470::test {

// A folder like /tmp: sticky, everyone may write.
inline void MakeStickyOpenFolder(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  ::chmod(folder.c_str(), 01777);
}

// A link at `link` naming `to`, owned by `owner`; false when that cannot be
// arranged (not root).
inline bool MakeLinkOwnedBy(uid_t owner, const std::string& to, const std::filesystem::path& link) {
  std::error_code failed;
  std::filesystem::create_symlink(to, link, failed);
  return !failed && ::lchown(link.c_str(), owner, owner) == 0;
}

}  // namespace q470::test
