/*
 * Computes the CRC-32 that closes every image file, and formats both the checksum line and the
 * fetch time that the writer puts in the head.
 */
#include "export/image_format.h"

#include <array>
#include <cstdio>

namespace q470 {

// The 256-entry table is built on the first call only. The running value is inverted on entry and
// again on exit, so feeding one call's result into the next call over the following piece gives
// the same CRC as one call over all the bytes.
std::uint32_t Crc32(std::uint32_t crc, std::string_view bytes) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  crc ^= 0xFFFFFFFFu;
  for (const char b : bytes) crc = table[(crc ^ static_cast<std::uint8_t>(b)) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

std::string ChecksumEntry(std::uint32_t crc) {
  char digits[9];
  // Nine characters hold eight digits and the terminator; %08x pads with zeros, so 0x1A is written
  // as 0000001a.
  std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(crc));
  return kCrcKey + std::string(digits);
}

std::string FetchTimeText(const FetchTime& time) {
  char text[40];
  // The leading space joins the time directly to the date text.
  std::snprintf(text, sizeof text, " %02d:%02d:%02d", time.Hour, time.Minute, time.Second);
  return DateToText(time.Day) + text;
}

}  // namespace q470
