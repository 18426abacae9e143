#include <sys/stat.h>

#include <cerrno>

#include "app/private_folder.h"

namespace q470 {

// Created with 0700 itself, so it is never open to others for a moment; a
// folder made before with a wider mode is narrowed.
bool MakePrivateFolder(const std::string& folder) {
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  if ((info.st_mode & 07777) == 0700) return true;
  return ::chmod(folder.c_str(), 0700) == 0;
}

}  // namespace q470
