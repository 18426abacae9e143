// Reparse points (symbolic links, junctions) that another user made. Windows
// follows them as Linux follows links, so one put into a folder that others
// may write (C:\Users\Public, the root of a drive) would lead our writes to
// a file or folder of their choosing. As with the kernel's rule on Linux, a
// reparse point is followed only when it belongs to the user, to the owner
// of the folder that holds it, or to the system (LocalSystem, the
// Administrators group), which made the links Windows comes with. Windows
// only.
#pragma once

#include <windows.h>

#include <string>

namespace q470 {

// Whether every reparse point on the way to `path`, the last part included,
// may be followed. The walk ends at the first part that does not exist.
bool ReparsePointsTrusted(const std::string& path);

// Whether the file on a disk open as `handle` (opened with
// FILE_FLAG_OPEN_REPARSE_POINT) is a reparse point itself, or may be: true
// when that cannot be told.
bool IsReparsePoint(HANDLE handle);

}  // namespace q470
