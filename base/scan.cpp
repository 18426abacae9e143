// Fixed-width fields, dates, blanks and upper case. The number conversions
// live in float_to_text.cpp and text_to_number.cpp.
#include "base/scan.h"

#include <string>

namespace q470 {

std::string Positions(const std::string& text, int first, int count) {
  // Positions before 1 do not exist; they take nothing but still count.
  long long from = first;
  // Kept in long long so that first + count cannot overflow; Positions("abcdef", 0, 3) asks for
  // 0..2, clamps to 1..2 and gives "ab".
  long long to = from + count;  // one past the last position wanted
  if (from < 1) from = 1;
  // Clamping to one past the text's end cuts a field that runs over; one that starts beyond the
  // end then gives an empty text.
  if (to > static_cast<long long>(text.size()) + 1) to = static_cast<long long>(text.size()) + 1;
  if (to <= from) return std::string();
  return text.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from));
}

std::string DateToText(const Date& date) {
  return ZeroPadded(date.Year, 4) + "-" + ZeroPadded(date.Month, 2) + "-" + ZeroPadded(date.Day, 2);
}

std::string DateDigitsToText(const std::string& digits) {
  // Short input gives short fields: "1234567" gives "1234-56-7".
  return Positions(digits, 1, 4) + "-" + Positions(digits, 5, 2) + "-" + Positions(digits, 7, 2);
}

std::string FitWidth(const std::string& text, int width) {
  if (width <= 0) return text;
  std::string fitted = text;
  // resize pads with blanks or cuts, so the result is exactly `width` characters long.
  fitted.resize(static_cast<std::size_t>(width), ' ');
  return fitted;
}

std::string RightAligned(std::int32_t n, int width) {
  std::string digits = std::to_string(n);
  if (width > 0 && digits.size() < static_cast<std::size_t>(width)) {
    // Blanks go in front only; a number wider than `width` is kept whole.
    digits.insert(0, static_cast<std::size_t>(width) - digits.size(), ' ');
  }
  return digits;
}

std::string ZeroPadded(std::int32_t n, int width) {
  std::string text = RightAligned(n, width);
  for (char& c : text) {
    if (c == ' ') c = '0';
  }
  return text;
}

std::string UpperCaseDe(const std::string& text) {
  std::string upper = text;
  for (char& c : upper) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (b >= 'a' && b <= 'z') {
      c = static_cast<char>(b - 'a' + 'A');
    } else if (b == 0xE4 || b == 0xF6 || b == 0xFC) {  // ä ö ü in code page 1252
      // In code page 1252 each upper-case umlaut sits 0x20 below its lower-case one; ß (0xDF) has
      // none and is left alone.
      c = static_cast<char>(b - 0x20);
    }
  }
  return upper;
}

bool HasText(const std::string& text) { return text.find_first_not_of(' ') != std::string::npos; }

std::int32_t Clamp(std::int32_t value, std::int32_t low, std::int32_t high) {
  if (high < value) value = high;
  // When low is above high, low wins, since it is applied last.
  if (low > value) value = low;
  return value;
}

std::string TrimRightBlanks(const std::string& text) {
  const std::size_t last = text.find_last_not_of(' ');
  // An empty or all-blank text gives an empty string.
  return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

std::string TrimBlanks(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : TrimRightBlanks(text.substr(first));
}

}  // namespace q470
