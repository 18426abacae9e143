// Reals as fixed-point text with a decimal comma. Rounding works on the exact
// decimal digits of the double, so 0.125 really rounds up to 0,13 and not
// down as a binary-rounding printf may do.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "base/scan.h"

namespace q470 {

namespace {

constexpr std::size_t kMaxText = 30;

// A non-negative decimal: all digits, and how many of them stand before the point.
struct DecimalDigits {
  std::string digits;
  std::size_t intLength = 0;
};

// The exact decimal expansion of a finite, non-negative double.
DecimalDigits ExactDigits(double magnitude) {
  if (magnitude == 0) return {"0", 1};
  int exponent = 0;
  const double fraction = std::frexp(magnitude, &exponent);
  auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  int binaryExponent = exponent - 53;
  while ((mantissa & 1) == 0) {
    mantissa >>= 1;
    ++binaryExponent;
  }
  // m * 2^-k has exactly k decimal places.
  const int places = binaryExponent < 0 ? -binaryExponent : 0;
  std::array<char, 1500> buffer;  // 309 integer digits + 1074 places at most
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                    std::chars_format::fixed, places);
  const std::string text(buffer.data(), result.ptr);
  const std::size_t point = text.find('.');
  if (point == std::string::npos) return {text, text.size()};
  return {text.substr(0, point) + text.substr(point + 1), point};
}

// Keeps `places` decimal places (negative: rounds into the integer digits),
// half away from zero; missing places become zeros.
void RoundHalfUp(DecimalDigits& number, long long places) {
  const long long cut = static_cast<long long>(number.intLength) + places;
  std::string& d = number.digits;
  if (cut < 0) {
    d.assign(number.intLength, '0');
    return;
  }
  const auto keep = static_cast<std::size_t>(cut);
  if (keep >= d.size()) {
    d.resize(keep, '0');
    return;
  }
  const bool up = d[keep] >= '5';
  d.resize(keep);
  if (up) {
    std::size_t i = keep;
    while (i > 0 && d[i - 1] == '9') d[--i] = '0';
    if (i > 0) {
      ++d[i - 1];
    } else {
      d.insert(d.begin(), '1');
      ++number.intLength;
    }
  }
  if (d.size() < number.intLength) d.resize(number.intLength, '0');
}

std::string NonFiniteText(double x) {
  if (std::isnan(x)) return "NAN";
  return x < 0 ? "-INF" : "INF";
}

}  // namespace

std::string FloatToText(double x, int width, int decimals) {
  decimals = std::max(decimals, 0);
  std::string text;
  long long length = 0;  // of the whole fixed-point text, even where not spelled out
  if (!std::isfinite(x)) {
    text = NonFiniteText(x);
    length = static_cast<long long>(text.size());
  } else {
    const double magnitude = std::fabs(x);
    DecimalDigits number = ExactDigits(magnitude);
    // First to 18 significant digits (17 places below 10), then to the places asked for.
    RoundHalfUp(number, magnitude < 10 ? 17 : 18 - static_cast<long long>(number.intLength));
    // Only the first 30 characters survive, so longer runs of places need not be spelled out.
    const int spelled = std::min(decimals, static_cast<int>(kMaxText));
    RoundHalfUp(number, spelled);
    const bool zero = number.digits.find_first_not_of('0') == std::string::npos;
    if (x < 0 && !zero) text.push_back('-');  // a char: GCC 12 warns falsely on "-" (-Wrestrict)
    text.append(number.digits, 0, number.intLength);
    if (decimals > 0) {
      text += '.';
      text.append(number.digits, number.intLength, std::string::npos);
    }
    length = static_cast<long long>(text.size()) + (decimals - spelled);
  }

  if (width > length) {
    const auto blanks = static_cast<std::size_t>(std::min<long long>(width - length, kMaxText));
    text.insert(0, blanks, ' ');
  }
  if (text.size() > kMaxText) text.resize(kMaxText);
  const std::size_t point = text.find('.');
  if (point != std::string::npos) text[point] = ',';
  return text;
}

}  // namespace q470
