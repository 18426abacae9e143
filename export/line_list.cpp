/*
 * Appends each line with its CR LF to the last chunk while it fits that chunk's reserved capacity,
 * and opens a new chunk otherwise. Here records the chunk count, the last chunk's size and the
 * line count, so BackTo can cut the list back to that point.
 */
#include "export/line_list.h"

namespace q470 {

namespace {
constexpr std::size_t kChunkBytes = std::size_t{1} << 20;
}

void LineList::push_back(std::string_view line) {
  const std::size_t needed = line.size() + 2;
  // Staying within capacity means a chunk never reallocates, so stored bytes are never copied
  // again.
  if (chunks_.empty() || chunks_.back().size() + needed > chunks_.back().capacity()) {
    chunks_.emplace_back();
    // A line longer than a chunk gets a chunk of its own size, line plus 2 bytes.
    chunks_.back().reserve(needed > kChunkBytes ? needed : kChunkBytes);
  }
  std::string& chunk = chunks_.back();
  chunk.append(line);
  chunk.append("\r\n", 2);
  ++lines_;
}

void LineList::clear() {
  chunks_.clear();
  lines_ = 0;
}

LineList::Mark LineList::Here() const {
  return Mark{chunks_.size(), chunks_.empty() ? 0 : chunks_.back().size(), lines_};
}

void LineList::BackTo(const Mark& mark) {
  chunks_.resize(mark.chunks);
  // Chunks after the mark were dropped by resize, and only the last kept chunk is shortened.
  if (!chunks_.empty()) chunks_.back().resize(mark.lastChunkBytes);
  lines_ = mark.lines;
}

std::vector<std::string> LineList::Lines() const {
  std::vector<std::string> lines;
  lines.reserve(lines_);
  for (const std::string& chunk : chunks_) {
    std::size_t start = 0;
    // Splitting on CR LF works because no line holds a CR and no line spans two chunks.
    for (std::size_t end = chunk.find("\r\n"); end != std::string::npos;
         end = chunk.find("\r\n", start)) {
      lines.push_back(chunk.substr(start, end - start));
      start = end + 2;
    }
  }
  return lines;
}

}  // namespace q470
