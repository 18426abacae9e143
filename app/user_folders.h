// Folders that differ between platforms: the program's own folder and the
// per-user data folder (one implementation file per platform), and the one
// rule that picks between them for the files the program writes for itself.
#pragma once

#include <string>

namespace q470 {

// With a trailing separator.
std::string ProgramFolderOfExecutable();
// "$XDG_DATA_HOME/Quillon470/" or "%LOCALAPPDATA%\Quillon470\" (created when
// missing), with a trailing separator. On POSIX the first of
// $XDG_DATA_HOME, $HOME/.local/share and the same in the account's home
// where both the folder named and the data folder (or the nearest part of
// it that exists) belong to the effective user: root run with a user's
// environment keeps its data in root's home. Empty when there is none.
std::string UserDataFolder();
// The data folder as messages name it when there is none:
// "~/.local/share/Quillon470/" or "%LOCALAPPDATA%\Quillon470\".
extern const char kUserDataFolderName[];
bool FolderIsWritable(const std::string& folder);
// Whether `folder` lies in the system's folder for installed programs
// ("C:\Program Files" and its x86 twin on Windows; there is none elsewhere).
bool InSystemProgramFolder(const std::string& folder);

// The folder the build installs its programs into (CMake's
// CMAKE_INSTALL_FULL_BINDIR, /usr/bin for the Debian package).
extern const char kInstalledProgramFolder[];

// True when the program runs from where an installation put it: the folder
// the build installs programs into (`installFolder`, also when reached
// through a link), the system's folder for programs, or any folder the
// program may not write. Root may write
// /usr/bin, but an installed program writes nothing beside itself.
bool RunsInstalled(const std::string& programFolder, const std::string& installFolder);

// Where the program keeps what it writes for itself (ZIVID.txt): beside
// itself in a build tree or a copied folder of its own, the per-user data
// folder when it runs installed. Empty when neither can be used.
std::string FolderForOwnFiles(const std::string& programFolder);

}  // namespace q470
