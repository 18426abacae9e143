// Lenient number parsing out of device replies and file lines: whatever
// cannot be read as a number reads as 0.
#include <charconv>
#include <cstdint>
#include <string>

#include "base/scan.h"

namespace q470 {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "$" and hexadecimal digits; the 32 bits are read as a signed number.
std::int32_t HexToInt(const std::string& fromDollar) {
  const std::string upper = UpperCaseDe(fromDollar);
  std::uint64_t value = 0;
  std::size_t i = 1;  // past the "$"
  for (; i < upper.size() && HexDigitValue(upper[i]) >= 0; ++i) {
    value = value * 16 + static_cast<std::uint64_t>(HexDigitValue(upper[i]));
    if (value > 0xFFFFFFFFu) return 0;
  }
  if (i == 1) return 0;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

std::int32_t DecimalToInt(const std::string& text) {
  std::size_t start = 0;
  while (start < text.size() && !IsDigit(text[start]) && text[start] != '-') ++start;
  if (start == text.size()) return 0;
  const bool negative = text[start] == '-';
  std::size_t i = negative ? start + 1 : start;
  if (i == text.size() || !IsDigit(text[i])) return 0;
  // Accumulate the magnitude negatively so that -2147483648 fits.
  std::int64_t value = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    value = value * 10 - (text[i] - '0');
    if (value < INT32_MIN) return 0;
  }
  if (!negative) {
    if (value < -INT32_MAX) return 0;
    value = -value;
  }
  return static_cast<std::int32_t>(value);
}

bool IsFloatChar(char c) { return IsDigit(c) || c == ',' || c == '.'; }

}  // namespace

int HexDigitValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::int32_t TextToInt(const std::string& text) {
  const std::size_t dollar = text.find('$');
  if (dollar != std::string::npos) return HexToInt(text.substr(dollar));
  return DecimalToInt(text);
}

double TextToFloat(const std::string& text) {
  std::size_t start = 0;
  while (start < text.size() && !IsFloatChar(text[start]) && text[start] != '-') ++start;
  if (start == text.size()) return 0;

  std::string number(1, text[start]);
  for (std::size_t i = start + 1; i < text.size() && IsFloatChar(text[i]); ++i) number += text[i];
  int marks = 0;
  int digits = 0;
  for (char& c : number) {
    if (c == ',') c = '.';
    if (c == '.') ++marks;
    if (IsDigit(c)) ++digits;
  }
  if (marks > 1 || digits == 0) return 0;

  // Spell out the zero of ".5" and "5." so the conversion needs no leniency.
  const std::size_t mantissa = number[0] == '-' ? 1 : 0;
  // (One char, not a string: GCC 12 warns falsely about an insert of a
  // literal into the same string, -Wrestrict.)
  if (number[mantissa] == '.')
    number.insert(number.begin() + static_cast<std::ptrdiff_t>(mantissa), '0');
  if (number.back() == '.') number += '0';

  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value,
                                            std::chars_format::fixed);
  if (error != std::errc() || end != number.data() + number.size()) return 0;
  return value;
}

}  // namespace q470
