// The bytes of a saved line list: every line followed by CR LF, handed to a
// platform writer in chunks so a large list needs no second copy in memory.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace q470 {

// Writes a whole chunk of bytes or returns false.
using ChunkWriter = std::function<bool(const char* data, std::size_t size)>;

// Every line and its CR LF through `writeAll`; false when a write failed.
bool WriteCrLfLines(const std::vector<std::string>& lines, const ChunkWriter& writeAll);

}  // namespace q470
