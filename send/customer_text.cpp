#include "send/customer_text.h"

namespace q470 {

bool CustomerTextSplitter::Feed(std::string_view piece) {
  if (textEnded_ || overLimit_) return !overLimit_;
  const std::size_t nul = piece.find('\0');
  if (nul != std::string_view::npos) {
    piece = piece.substr(0, nul);
    textEnded_ = true;
  }
  textBytes_ += piece.size();
  if (textBytes_ > kMaxCustomerTextBytes) {
    overLimit_ = true;
    return false;
  }
  while (!piece.empty()) {
    if (afterCr_ && piece.front() == '\n') piece.remove_prefix(1);
    afterCr_ = false;
    const std::size_t brk = piece.find_first_of("\r\n");
    if (brk == std::string_view::npos) {
      current_.append(piece);
      break;
    }
    current_.append(piece.substr(0, brk));
    afterCr_ = piece[brk] == '\r';
    piece.remove_prefix(brk + 1);
    EndLine();
    if (overLimit_) return false;
  }
  return true;
}

void CustomerTextSplitter::EndLine() {
  if (lines_.size() == kMaxCustomerLines) {
    overLimit_ = true;
    return;
  }
  lines_.push_back(std::move(current_));
  current_.clear();
}

bool CustomerTextSplitter::Finish(std::vector<std::string>& lines) {
  // Text after the last break is a line; nothing after it is none.
  if (!overLimit_ && !current_.empty()) EndLine();
  if (overLimit_) return false;
  lines = std::move(lines_);
  lines_.clear();
  current_.clear();
  return true;
}

bool SplitCustomerText(std::string_view text, std::vector<std::string>& lines) {
  CustomerTextSplitter splitter;
  return splitter.Feed(text) && splitter.Finish(lines);
}

}  // namespace q470
