// The command line without the program's name, in UTF-8. On Windows it is
// read wide, so a file name outside the ANSI code page arrives intact.
#pragma once

#include <string>
#include <vector>

namespace q470 {

std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace q470
