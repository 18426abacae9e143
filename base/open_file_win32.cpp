#include "base/open_file.h"

#include "base/wide_text.h"

namespace q470 {

std::FILE* OpenFileForWriting(const std::string& name) {
  return _wfopen(WideText(name).c_str(), L"wb");
}

}  // namespace q470
