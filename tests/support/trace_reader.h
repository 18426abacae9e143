// The trace of a running CLI read as it comes (--trace /dev/stdout, the
// CLI's output a pipe of the test's), so that a test can act at a known
// moment of a job: the link writes out the trace at every complete answer.
// While the test does not read, a CLI with more to trace than the pipe holds
// waits in its next write: it cannot end before the test reads on.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace q470::test {

class TraceReader {
 public:
  explicit TraceReader(int fd) : fd_(fd) {}

  // Reads until the trace holds a line; false when the output ended first.
  bool WaitForFirstLine() {
    while (text_.find('\n') == std::string::npos) {
      if (!ReadSome()) return false;
    }
    return true;
  }

  // Reads until the trace shows that request "R302" for record `index` (or
  // a later one) was sent and answered; false when the output ended first.
  bool WaitForRecordRequest(long index) {
    for (;;) {
      std::size_t end;
      while ((end = text_.find('\n', scanned_)) != std::string::npos) {
        if (RecordRequested(text_.substr(scanned_, end - scanned_)) >= index) return true;
        scanned_ = end + 1;
      }
      if (!ReadSome()) return false;
    }
  }

  // Reads to the end of the output.
  void ReadToEnd() {
    while (ReadSome()) {
    }
  }

  const std::string& Text() const { return text_; }

 private:
  // The record index of a trace line of a sent "R302    7", else -1. The
  // text column is the last, after two blanks.
  static long RecordRequested(const std::string& line) {
    if (line.find(" TX ") == std::string::npos) return -1;
    const std::size_t request = line.rfind("  R302");
    if (request == std::string::npos) return -1;
    return std::strtol(line.c_str() + request + 6, nullptr, 10);
  }

  // False at the end of the output or after a minute without any.
  bool ReadSome() {
    pollfd ready{fd_, POLLIN, 0};
    if (::poll(&ready, 1, 60000) <= 0) return false;
    char buffer[4096];
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n <= 0) return false;
    text_.append(buffer, static_cast<std::size_t>(n));
    return true;
  }

  int fd_;
  std::string text_;
  std::size_t scanned_ = 0;
};

}  // namespace q470::test
