// The handbook: one German HTML page for the sweep and the office, opened
// in the desktop's browser by F1 in either window and named by the CLI's
// --help. No toolkit: the windows only call OpenHandbook.
#pragma once

#include <string>

namespace q470 {

inline constexpr char kHandbookFileName[] = "handbuch.html";

// The folder an installation puts the handbook in (CMake's
// CMAKE_INSTALL_FULL_DOCDIR, /usr/share/doc/quillon470 for the Debian package).
extern const char kInstalledHandbookFolder[];

// Where the handbook is: beside the program (the Windows installer and
// .zip, a build tree), else in the documentation folder of an installation.
// Empty when neither holds it.
std::string HandbookPath(const std::string& programFolder);

// Where --help says the handbook is: the one found, else where an
// installation would put it.
std::string HandbookPathToName(const std::string& programFolder);

// Opens the handbook of the running program in the desktop's browser and
// returns at once. False when there is no handbook or no browser could be
// asked; the window then stays as it is.
bool OpenHandbook();

// Whether `path` (UTF-8) names a regular file (desktop_open_posix.cpp,
// desktop_open_win32.cpp).
bool IsRegularFile(const std::string& path);

}  // namespace q470
