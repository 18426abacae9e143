// The bytes of a saved line list: every line followed by CR LF, handed to a
// platform writer in chunks so a large list needs no second copy in memory.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace q470 {

// `writeAll` writes a whole chunk or returns false; so does this.
bool WriteCrLfLines(const std::vector<std::string>& lines,
                    const std::function<bool(const char* data, std::size_t size)>& writeAll);

}  // namespace q470
