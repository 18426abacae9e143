// Hands a file or folder to the desktop, which opens it with the user's own
// choice: the handbook in the browser, the archive's folder in the file
// manager. No toolkit, no shell: the path is one argument of xdg-open on
// Linux and the file of ShellExecuteW's "open" on Windows.
#pragma once

#include <string>

namespace q470 {

// `path` in UTF-8 (the file system's bytes on Linux). Returns at once;
// false when the desktop could not be asked.
bool OpenOnDesktop(const std::string& path);

}  // namespace q470
