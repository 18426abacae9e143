// Writing the program's text files: every line followed by CR LF, the bytes
// as they stand, replacing the target atomically (temporary file in the same
// folder, flushed, renamed), so a failed save leaves the old file untouched.
#pragma once

#include <string>
#include <vector>

#include "export/line_list.h"

namespace q470 {

// False when the file could not be written; the old file is then unchanged.
bool SaveLines(const std::string& path, const std::vector<std::string>& lines);
// The same for lines kept as the file holds them.
bool SaveLineList(const std::string& path, const LineList& lines);

}  // namespace q470
