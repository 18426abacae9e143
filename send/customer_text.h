// Splitting the customer file's text into lines, and the limits that keep a
// wrong or huge file from exhausting memory. A device holds about a thousand
// customers, so a real customer file is far below both limits.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace q470 {

// More text than this (up to the first NUL byte) is refused as unreadable.
inline constexpr std::size_t kMaxCustomerTextBytes = 16u * 1024u * 1024u;
// More lines than this are refused as well: a file of nothing but line breaks
// would otherwise cost far more memory as a list than as bytes.
inline constexpr std::size_t kMaxCustomerLines = 1'000'000;

// Splits a text fed piece by piece at CR LF, CR or LF (a CR LF split across
// two pieces is still one break). A NUL byte ends the text; a break at the
// very end adds no empty line. Bytes are kept as they are.
class CustomerTextSplitter {
 public:
  // False once the text is over one of the limits.
  bool Feed(std::string_view piece);
  // True once a NUL byte has ended the text: further pieces are ignored.
  bool TextEnded() const { return textEnded_; }
  // Hands over the lines; false when the text was over the limits.
  bool Finish(std::vector<std::string>& lines);

 private:
  void EndLine();

  std::vector<std::string> lines_;
  std::string current_;
  std::size_t textBytes_ = 0;
  bool afterCr_ = false;  // the last byte was a CR, so an LF now ends nothing
  bool textEnded_ = false;
  bool overLimit_ = false;
};

// The whole text at once.
bool SplitCustomerText(std::string_view text, std::vector<std::string>& lines);

}  // namespace q470
