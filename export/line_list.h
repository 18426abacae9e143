// The lines of a transfer file kept as the file will hold them: each line's
// bytes followed by CR LF, in chunks of about a megabyte. The memory is close
// to the file's size, a growing list never needs twice its size at once, and
// the file is written straight from the chunks. A line holds no CR (replies
// end at CR), so the lines can always be split again.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace q470 {

class LineList {
 public:
  void push_back(std::string_view line);
  std::size_t size() const { return lines_; }
  bool empty() const { return lines_ == 0; }
  void clear();

  // Where the list stands, to go back to later (dropping what came since).
  struct Mark {
    std::size_t chunks = 0;
    std::size_t lastChunkBytes = 0;
    std::size_t lines = 0;
  };
  Mark Here() const;
  void BackTo(const Mark& mark);

  // The file's bytes, chunk by chunk.
  const std::vector<std::string>& Chunks() const { return chunks_; }
  // The lines again, without their CR LF (for checks and tests).
  std::vector<std::string> Lines() const;

 private:
  std::vector<std::string> chunks_;
  std::size_t lines_ = 0;
};

}  // namespace q470
