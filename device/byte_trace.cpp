/*
 * Writes the byte trace: Sent and Received feed Add, which gathers the bytes of one direction in
 * pending_ until a carriage return, 16 bytes or a change of direction, and WritePending prints
 * them as one timestamped line. Note, Flush and the destructor write out pending bytes first, so
 * that lines stay in time order. Each method does nothing when the file could not be opened.
 */
#include "device/byte_trace.h"

#include <ctime>

#include "base/open_file.h"

namespace q470 {

namespace {

constexpr std::size_t kBytesPerLine = 16;

std::chrono::system_clock::time_point Now() { return std::chrono::system_clock::now(); }

}  // namespace

ByteTrace::ByteTrace(const std::string& fileName) : file_(OpenPrivateFileForWriting(fileName)) {
  if (file_ != nullptr) {
    // Flushed at once, so that the header is in the file before any byte line.
    std::fprintf(file_, "# KT470 byte trace, started %s\n", Timestamp(Now()).c_str());
    std::fflush(file_);
  }
}

ByteTrace::~ByteTrace() {
  if (file_ == nullptr) return;
  WritePending();
  std::fclose(file_);
}

void ByteTrace::Sent(std::uint8_t b) { Add('T', b); }

void ByteTrace::Received(std::uint8_t b) { Add('R', b); }

void ByteTrace::Note(const std::string& text) {
  if (file_ == nullptr) return;
  WritePending();
  std::fprintf(file_, "%s --  %s\n", Timestamp(Now()).c_str(), text.c_str());
  std::fflush(file_);
}

void ByteTrace::Flush() {
  if (file_ == nullptr) return;
  WritePending();
  std::fflush(file_);
}

void ByteTrace::Add(char direction, std::uint8_t b) {
  if (file_ == nullptr) return;
  // A change of direction ends the pending line, so that no line mixes sent and received bytes.
  if (direction != direction_) WritePending();
  // The line's time and direction are those of its first byte.
  if (pending_.empty()) {
    direction_ = direction;
    pendingSince_ = Now();
  }
  pending_.push_back(b);
  if (b == 0x0D || pending_.size() == kBytesPerLine) WritePending();
}

void ByteTrace::WritePending() {
  if (pending_.empty()) return;
  std::string hex;
  std::string text;
  for (std::uint8_t b : pending_) {
    char cell[4];
    std::snprintf(cell, sizeof cell, "%02X ", b);
    hex += cell;
    text += (b >= 0x20 && b < 0x7F) ? static_cast<char>(b) : '.';
  }
  // Pads the hex column to 48 characters so that the text column lines up: five bytes fill 15 and
  // get 33 spaces.
  hex.resize(kBytesPerLine * 3, ' ');
  std::fprintf(file_, "%s %s  %s %s\n", Timestamp(pendingSince_).c_str(),
               direction_ == 'T' ? "TX" : "RX", hex.c_str(), text.c_str());
  pending_.clear();
  direction_ = 0;
}

std::string ByteTrace::Timestamp(std::chrono::system_clock::time_point t) {
  using namespace std::chrono;
  const std::time_t seconds = system_clock::to_time_t(t);
  // The milliseconds within the second, which to_time_t drops.
  const auto millis = duration_cast<milliseconds>(t.time_since_epoch()).count() % 1000;
  // One thread only, so the shared result of localtime is safe here.
  const std::tm* local = std::localtime(&seconds);
  // The zero pattern stays when localtime fails.
  char text[32] = "0000-00-00 00:00:00";
  if (local != nullptr) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", local);
  char withMillis[40];
  std::snprintf(withMillis, sizeof withMillis, "%s.%03d", text, static_cast<int>(millis));
  return withMillis;
}

}  // namespace q470
