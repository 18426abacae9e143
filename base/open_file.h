// A C stream for a file named in the core's text: bytes on POSIX, UTF-8 on
// Windows (where fopen would read the name in the ANSI code page).
#pragma once

#include <cstdio>
#include <string>

namespace q470 {

// fopen(name, "wb"), or nullptr.
std::FILE* OpenFileForWriting(const std::string& name);

}  // namespace q470
