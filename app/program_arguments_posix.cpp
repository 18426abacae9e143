#include "app/program_arguments.h"

namespace q470 {

// The bytes as given: file names on POSIX are bytes, not text.
std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

}  // namespace q470
