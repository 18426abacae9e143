// Folders that differ between platforms: the program's own folder and the
// per-user data folder. One implementation file per platform.
#pragma once

#include <string>

namespace q470 {

// With a trailing separator.
std::string ProgramFolderOfExecutable();
// "$XDG_DATA_HOME/Quillon470/" (created when missing), with a trailing separator.
std::string UserDataFolder();
bool FolderIsWritable(const std::string& folder);

}  // namespace q470
