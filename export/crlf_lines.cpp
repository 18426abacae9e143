/*
 * Buffers lines joined by CR LF and flushes each 64 KiB or more through the writer.
 */
#include "export/crlf_lines.h"

namespace q470 {

namespace {
constexpr std::size_t kChunk = 64 * 1024;
}

bool WriteCrLfLines(const std::vector<std::string>& lines, const ChunkWriter& writeAll) {
  std::string buffer;
  buffer.reserve(kChunk);
  for (const std::string& line : lines) {
    buffer += line;
    buffer += "\r\n";
    if (buffer.size() >= kChunk) {
      if (!writeAll(buffer.data(), buffer.size())) return false;
      buffer.clear();
    }
  }
  // The rest is written even when empty: an empty list makes one call.
  return writeAll(buffer.data(), buffer.size());
}

}  // namespace q470
