// Whether the program runs installed, for every platform; the folders
// themselves come from user_folders_<platform>.cpp.
#include "app/user_folders.h"

#include <filesystem>
#include <system_error>

#include "base/file_path.h"

namespace q470 {

const char kInstalledProgramFolder[] = Q470_INSTALLED_PROGRAM_FOLDER;

bool RunsInstalled(const std::string& programFolder, const std::string& installFolder) {
  // equivalent() compares the folders themselves, so /bin and /usr/bin match
  // on a merged /usr; a folder that does not exist matches nothing.
  std::error_code missing;
  if (!installFolder.empty() &&
      std::filesystem::equivalent(FsPath(programFolder), FsPath(installFolder), missing)) {
    return true;
  }
  return InSystemProgramFolder(programFolder) || !FolderIsWritable(programFolder);
}

std::string FolderForOwnFiles(const std::string& programFolder) {
  if (!RunsInstalled(programFolder, kInstalledProgramFolder)) return programFolder;
  return UserDataFolder();
}

}  // namespace q470
