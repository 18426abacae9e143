/*
 * Makes device text safe to show and reads a fetch's time back from an archive image's name.
 * ShownDeviceText maps each byte to a character, with the table covering 0x80..0x9F and control
 * bytes becoming "?", then AppendUtf8 encodes it; FetchTimeOfImageName reads the fixed-place stamp
 * through Digits.
 */
#include "app/archive_list.h"

#include <cstdint>

namespace q470 {

namespace {

// Code page 1252 at 0x80..0x9F; 0 where it has no character.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Picks one, two or three UTF-8 bytes by the character's range; for example 0xE9 is below 0x800
// and becomes 0xC3 then 0xA9.
void AppendUtf8(std::string& text, char16_t c) {
  if (c < 0x80) {
    text += static_cast<char>(c);
  } else if (c < 0x800) {
    text += static_cast<char>(0xC0 | (c >> 6));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    text += static_cast<char>(0xE0 | (c >> 12));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The number of `count` digits at `at`, or -1.
int Digits(const std::string& text, std::size_t at, std::size_t count) {
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    // Running past the text's end also gives -1, so a name cut short fails instead of reading out
    // of range.
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

std::string ShownDeviceText(const std::string& deviceText) {
  std::string text;
  for (const char byte : deviceText) {
    const auto b = static_cast<std::uint8_t>(byte);
    char16_t c = b;
    if (b < 0x20 || b == 0x7F) c = u'?';
    // Bytes 0xA0..0xFF keep their own value, which is already the matching code point; only the
    // gap 0x80..0x9F needs the table.
    if (b >= 0x80 && b < 0xA0) c = kHighControls[b - 0x80] != 0 ? kHighControls[b - 0x80] : u'?';
    AppendUtf8(text, c);
  }
  return text;
}

std::optional<FetchTime> FetchTimeOfImageName(const std::string& path) {
  // "YYYYMMDD-HHMMSS-" begins the name.
  const std::size_t cut = path.find_last_of("/\\");
  const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
  // Dashes are checked here; Digits then rejects any other character among the stamp's digits.
  if (name.size() < 16 || name[8] != '-' || name[15] != '-') return std::nullopt;
  FetchTime time;
  time.Day.Year = Digits(name, 0, 4);
  time.Day.Month = Digits(name, 4, 2);
  time.Day.Day = Digits(name, 6, 2);
  time.Hour = Digits(name, 9, 2);
  time.Minute = Digits(name, 11, 2);
  time.Second = Digits(name, 13, 2);
  // A day is only checked against 31, not against its month's length; a second of 60 is let
  // through.
  if (time.Day.Year < 0 || time.Day.Month < 1 || time.Day.Month > 12 || time.Day.Day < 1 ||
      time.Day.Day > 31 || time.Hour < 0 || time.Hour > 23 || time.Minute < 0 || time.Minute > 59 ||
      time.Second < 0 || time.Second > 60) {
    return std::nullopt;
  }
  return time;
}

}  // namespace q470
