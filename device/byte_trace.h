// A trace of the bytes on the device line, for support cases: every byte sent
// and received, with the time and the direction, as hex and as text.
//
//   # KT470 byte trace, started 2024-03-07 14:30:12.345
//   2024-03-07 14:30:12.345 --  open /dev/ttyUSB0
//   2024-03-07 14:30:12.445 TX  52 30 30 34 0D                                   R004.
//   2024-03-07 14:30:12.452 RX  4B 54 34 37 30 20 56 32 2E 31 30 0D              KT470 V2.10.
//   2024-03-07 14:30:13.460 --  no answer
//
// A line holds up to 16 bytes of one direction; it ends early at a carriage
// return (the end of a request or reply) and when the direction changes. The
// time is that of the line's first byte. Bytes outside printable ASCII show as
// "." in the text column (code page 1252 letters included: the hex is exact).
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace q470 {

class ByteTrace {
 public:
  // Creates or replaces the file, readable by the user alone: it holds every
  // customer name. Where another user could have put something in its way,
  // it is not opened (OpenPrivateFileForWriting).
  explicit ByteTrace(const std::string& fileName);
  ~ByteTrace();
  ByteTrace(const ByteTrace&) = delete;
  ByteTrace& operator=(const ByteTrace&) = delete;

  // False when the file could not be created.
  bool IsOpen() const { return file_ != nullptr; }

  void Sent(std::uint8_t b);
  void Received(std::uint8_t b);
  // An event line ("--  no answer", "--  open /dev/ttyUSB0").
  void Note(const std::string& text);
  // Writes out a pending line and flushes the file.
  void Flush();

 private:
  void Add(char direction, std::uint8_t b);
  void WritePending();
  static std::string Timestamp(std::chrono::system_clock::time_point t);

  std::FILE* file_ = nullptr;
  char direction_ = 0;  // of the pending bytes: 'T' or 'R'
  std::vector<std::uint8_t> pending_;
  std::chrono::system_clock::time_point pendingSince_;
};

}  // namespace q470
