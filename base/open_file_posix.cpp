#include "base/open_file.h"

namespace q470 {

std::FILE* OpenFileForWriting(const std::string& name) { return std::fopen(name.c_str(), "wb"); }

}  // namespace q470
