// Writing the program's text files: every line followed by CR LF, the bytes
// as they stand, replacing the target atomically (temporary file in the same
// folder, flushed, renamed), so a failed save leaves the old file untouched.
#pragma once

#include <string>
#include <vector>

#include "export/line_list.h"

namespace q470 {

// Who may read a saved file. Shared: as the system gives new files (a
// replaced file keeps its permissions). OwnerOnly: the user alone, from the
// first byte on (0600 on POSIX; on Windows the folder's access list).
enum class FileAccess { Shared, OwnerOnly };

// False when the file could not be written; the old file is then unchanged.
bool SaveLines(const std::string& path, const std::vector<std::string>& lines);
// The same for lines kept as the file holds them.
bool SaveLineList(const std::string& path, const LineList& lines,
                  FileAccess access = FileAccess::Shared);

}  // namespace q470
