// The lenient parsers against a plain reading of their rules, the round
// trips that must hold between the number formatters and the parsers, and
// the text helpers on any bytes.
#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "base/scan.h"

namespace {

// Only the ASCII digits count; unlike std::isdigit it takes any char, negative bytes included,
// with no cast.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A broken property aborts, so the fuzzer keeps the input as a crash and the message names the
// property.
void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
  }
}

// TextToInt read straight off its rules, with 64-bit arithmetic.
std::int32_t ReferenceTextToInt(const std::string& text) {
  // Any '$' makes the text hexadecimal from the first '$' on; what stands before it is ignored.
  const std::size_t dollar = text.find('$');
  if (dollar != std::string::npos) {
    std::uint64_t value = 0;
    std::size_t i = dollar + 1;
    for (; i < text.size(); ++i) {
      const char c = text[i];
      int digit = -1;
      if (IsDigit(c)) digit = c - '0';
      if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      if (digit < 0) break;
      value = value * 16 + static_cast<std::uint64_t>(digit);
      // Over 32 bits the result is 0; up to 32 bits the pattern is taken as signed, so "$FFFFFFFF"
      // gives -1.
      if (value > 0xFFFFFFFFu) return 0;
    }
    // A '$' with no hex digit after it, as in "$g", gives 0.
    if (i == dollar + 1) return 0;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
  }
  // Otherwise the number starts at the first digit or '-'; a '-' not followed by a digit ends the
  // reading, so "x-y5" gives 0 while "a-5" gives -5.
  std::size_t i = 0;
  while (i < text.size() && !IsDigit(text[i]) && text[i] != '-') ++i;
  if (i == text.size()) return 0;
  const bool negative = text[i] == '-';
  if (negative) ++i;
  if (i == text.size() || !IsDigit(text[i])) return 0;
  std::int64_t value = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    value = value * 10 + (text[i] - '0');
    // The stop above 2147483648 keeps the 64-bit sum from overflowing on long digit runs and still
    // lets "-2147483648" through; "2147483648" itself fails the range test below.
    if (value > 2147483648LL) return 0;
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return 0;
  return static_cast<std::int32_t>(value);
}

// TextToFloat read off its rules; empty where the C library reports a value
// out of range, which the rules leave open.
std::optional<double> ReferenceTextToFloat(const std::string& text) {
  // A number may also start with a comma or point, and only its first character may be '-': "ab
  // -1,5x" gives the prefix "-1,5", read as -1.5.
  auto starts = [](char c) { return IsDigit(c) || c == '-' || c == ',' || c == '.'; };
  std::size_t i = 0;
  while (i < text.size() && !starts(text[i])) ++i;
  if (i == text.size()) return 0.0;
  std::string prefix(1, text[i]);
  for (++i; i < text.size() && (IsDigit(text[i]) || text[i] == ',' || text[i] == '.'); ++i)
    prefix += text[i];
  int marks = 0, digits = 0;
  for (char& c : prefix) {
    if (c == ',') c = '.';
    marks += c == '.';
    digits += IsDigit(c);
  }
  // Two marks, as in "1.2,3", or no digit at all, as in "-.", give 0.
  if (marks > 1 || digits == 0) return 0.0;
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(prefix.c_str(), &end);
  if (errno == ERANGE) return std::nullopt;
  // The prefix is an optional '-', digits and at most one point, with at least one digit, so
  // strtod must read all of it.
  Check(end == prefix.c_str() + prefix.size(), "reference prefix fully read");
  return value;
}

// Keeps `places` decimal places of the digit string (point after intLength),
// rounding half away from zero.
void RoundDigits(std::string& digits, std::size_t& intLength, long places) {
  const long keep = static_cast<long>(intLength) + places;
  // keep counts the digits left after rounding; below zero only zeros remain for the integer part.
  if (keep < 0) {
    digits.assign(intLength, '0');
    return;
  }
  if (static_cast<std::size_t>(keep) >= digits.size()) {
    digits.resize(static_cast<std::size_t>(keep), '0');
    return;
  }
  // Worked: digits "0995" with intLength 1 (0.995) and places 2 keep "099", the dropped '5' rounds
  // up and the carry gives "100", that is 1.00; "999" with intLength 1 and places 1 becomes "100"
  // with intLength 2, that is 10.0.
  const bool up = digits[static_cast<std::size_t>(keep)] >= '5';
  digits.resize(static_cast<std::size_t>(keep));
  if (!up) return;
  std::size_t i = digits.size();
  while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
  if (i > 0) {
    ++digits[i - 1];
  } else {
    digits.insert(digits.begin(), '1');
    ++intLength;
  }
}

// FloatToText(x, 0, decimals) with "." as the mark, from printf's exact
// expansion: first to 18 significant digits (17 places below 10), then to
// `decimals` places, each time half away from zero.
std::string ReferenceFixedPoint(double x, int decimals) {
  static char buffer[1500];
  // 1080 places are more than the 1074 the smallest subnormal needs, so the expansion is exact;
  // the early return in CheckFloatText keeps the integer part within nine digits.
  std::snprintf(buffer, sizeof buffer, "%.1080f", std::fabs(x));
  std::string exact = buffer;
  const std::size_t point = exact.find('.');
  std::size_t intLength = point;
  std::string digits = exact.substr(0, point) + exact.substr(point + 1);
  // For 123.456 intLength is 3 and 15 places are kept, 18 digits in all; below 10 the single
  // integer digit plus 17 places also make 18.
  const long significant = std::fabs(x) < 10 ? 17 : 18 - static_cast<long>(intLength);
  RoundDigits(digits, intLength, significant);
  RoundDigits(digits, intLength, decimals);
  std::string text;
  // The sign is written only if a nonzero digit survives, so -0.004 with 2 decimals gives "0.00".
  if (x < 0 && digits.find_first_not_of('0') != std::string::npos) text = "-";
  text.append(digits, 0, intLength);
  if (decimals > 0) text += "." + digits.substr(intLength);
  return text;
}

std::string WithCommaAsPoint(std::string text) {
  for (char& c : text)
    if (c == ',') c = '.';
  return text;
}

void CheckParsers(const std::string& text) {
  Check(q470::TextToInt(text) == ReferenceTextToInt(text), "TextToInt follows its rules");
  const double parsed = q470::TextToFloat(text);
  Check(std::isfinite(parsed), "TextToFloat is finite");
  // Where the reference has no value, only finiteness is checked.
  if (const auto expected = ReferenceTextToFloat(text))
    Check(parsed == *expected, "TextToFloat follows its rules");
}

void CheckFloatText(double x, int width, int decimals) {
  const std::string text = q470::FloatToText(x, width, decimals);
  // These three hold for any value, NaN and negative decimals included.
  Check(text.size() <= 30, "FloatToText at most 30 characters");
  Check(text.find('.') == std::string::npos, "FloatToText has no '.'");
  // find equals rfind only when there is no ',' or exactly one.
  Check(text.find(',') == text.rfind(','), "FloatToText has at most one ','");
  if (!std::isfinite(x) || decimals < 0) return;

  // Moderate magnitudes: the whole text fits in 30 characters, and a
  // decimal of at most 15 significant digits survives the trip through a double.
  if (std::fabs(x) >= 1e9 || decimals > 6) return;
  const std::string plain = q470::FloatToText(x, 0, decimals);
  const std::string expected = ReferenceFixedPoint(x, decimals);
  // FloatToText writes ',' as the decimal mark; turned into '.', it must match the reference digit
  // for digit.
  Check(WithCommaAsPoint(plain) == expected, "FloatToText rounds half away from zero");
  const double back = q470::TextToFloat(plain);
  Check(back == std::strtod(expected.c_str(), nullptr), "TextToFloat(FloatToText(x)) is x rounded");
  Check(q470::FloatToText(back, 0, decimals) == plain, "formatting the parsed text gives it again");
  // With 2 decimals the bound is 0.005 plus a relative 1e-15 of x.
  Check(std::fabs(back - x) <= 0.5 * std::pow(10.0, -decimals) + std::fabs(x) * 1e-15,
        "rounded value within half a unit of the last place");
  // The padding is checked only where the width exceeds the unpadded text and stays within the
  // 30-character limit.
  if (width > static_cast<int>(plain.size()) && width <= 30)
    Check(text == std::string(static_cast<std::size_t>(width) - plain.size(), ' ') + plain,
          "FloatToText pads with blanks to the width");
}

void CheckIntegerTexts(std::int32_t n, int width) {
  const std::string aligned = q470::RightAligned(n, width);
  Check(q470::TextToInt(aligned) == n, "TextToInt(RightAligned(n)) is n");
  Check(aligned.size() >= static_cast<std::size_t>(width), "RightAligned fills the width");
  if (n >= 0)
    Check(q470::TextToInt(q470::ZeroPadded(n, width)) == n, "TextToInt(ZeroPadded(n)) is n");
  char hex[16];
  // The lower-case hexadecimal of the 32-bit pattern: -1 gives "$ffffffff", which TextToInt must
  // read back as -1.
  std::snprintf(hex, sizeof hex, "$%x", static_cast<std::uint32_t>(n));
  Check(q470::TextToInt(hex) == n, "TextToInt reads its hexadecimal form");
  // "Nr. " holds no digit or '-', so the reading starts at the number, its sign included.
  Check(q470::TextToInt("Nr. " + std::to_string(n) + " kg") == n, "TextToInt skips a leading word");
  Check(q470::FloatToText(n, 0, 0) == std::to_string(n), "a whole number is written as it is");
  // With one decimal the text ends in ",0", so TextToFloat must take the ',' as the decimal mark.
  Check(q470::TextToFloat(q470::FloatToText(n, 0, 1)) == n,
        "TextToFloat reads a whole number back");
}

// Positions, widths, blanks and upper case on any text.
void CheckTextHelpers(const std::string& text, int width, int first, int count) {
  std::string expected;
  // Positions are 1-based; with "abc", first -1 and count 4, only positions 1 and 2 exist, giving
  // "ab".
  for (long p = first; p < static_cast<long>(first) + count; ++p)
    if (p >= 1 && p <= static_cast<long>(text.size()))
      expected += text[static_cast<std::size_t>(p - 1)];
  Check(q470::Positions(text, first, count) == expected,
        "Positions takes the characters that exist");

  const std::string fitted = q470::FitWidth(text, width);
  if (width > 0) {
    Check(fitted.size() == static_cast<std::size_t>(width), "FitWidth gives exactly the width");
    // The text with blanks appended, cut to the width: long text is cut, short text filled.
    Check(fitted ==
              (text + std::string(static_cast<std::size_t>(width), ' ')).substr(0, fitted.size()),
          "FitWidth cuts or fills with blanks");
  } else {
    Check(fitted == text, "FitWidth 0 leaves the text");
  }

  const std::string trimmed = q470::TrimBlanks(text);
  Check(trimmed.empty() || (trimmed.front() != ' ' && trimmed.back() != ' '),
        "TrimBlanks leaves no blank at the ends");
  // The trimmed text must appear somewhere in the original.
  Check(text.find(trimmed) != std::string::npos, "TrimBlanks keeps the inside");
  Check(q470::HasText(text) == !trimmed.empty(), "HasText is true when more than blanks");
  const std::string right = q470::TrimRightBlanks(text);
  Check(text.compare(0, right.size(), right) == 0 && (right.empty() || right.back() != ' '),
        "TrimRightBlanks cuts blanks at the end only");

  const std::string upper = q470::UpperCaseDe(text);
  Check(upper.size() == text.size() && q470::UpperCaseDe(upper) == upper,
        "UpperCaseDe keeps the length, once is enough");
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Only the ASCII lower-case letters and three further byte values may change.
    const bool changes = (c >= 'a' && c <= 'z') || c == 0xE4 || c == 0xF6 || c == 0xFC;
    Check(changes || upper[i] == text[i], "UpperCaseDe leaves other bytes alone");
  }

  // A short text gives empty pieces: "2024" yields "2024--".
  Check(q470::DateDigitsToText(text) == q470::Positions(text, 1, 4) + "-" +
                                            q470::Positions(text, 5, 2) + "-" +
                                            q470::Positions(text, 7, 2),
        "DateDigitsToText puts hyphens between the pieces");
  // The fuzzed position values are reused as the clamp bounds and the width as the value.
  const std::int32_t low = first, high = count, value = width;
  const std::int32_t clamped = q470::Clamp(value, low, high);
  // When low exceeds high, the result must be low.
  Check(low > high ? clamped == low
                   : (clamped >= low && clamped <= high &&
                      (clamped == value || value < low || value > high)),
        "Clamp keeps the value within low..high");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The whole input is checked as text before the provider takes any of it.
  CheckParsers(std::string(reinterpret_cast<const char*>(data), size));

  FuzzedDataProvider input(data, size);
  // -1 reaches the early return for negative decimals; widths over 30 reach past the length limit.
  const int decimals = input.ConsumeIntegralInRange<int>(-1, 32);
  const int width = input.ConsumeIntegralInRange<int>(-1, 40);
  // Any bit pattern, and binary fractions (exact halves make the rounding ties).
  CheckFloatText(std::bit_cast<double>(input.ConsumeIntegral<std::uint64_t>()), width, decimals);
  // A mantissa up to 2^40 times a power from 2^0 to 2^-16 is an exact binary fraction: 5 with
  // exponent 1 is 2.5, a tie that 0 decimals round to 3.
  const auto mantissa = input.ConsumeIntegralInRange<std::int64_t>(-(1LL << 40), 1LL << 40);
  CheckFloatText(
      std::ldexp(static_cast<double>(mantissa), -input.ConsumeIntegralInRange<int>(0, 16)), width,
      decimals);
  CheckIntegerTexts(input.ConsumeIntegral<std::int32_t>(),
                    input.ConsumeIntegralInRange<int>(0, 12));
  // The ranges reach before position 1 and past the end of short texts.
  const int first = input.ConsumeIntegralInRange<int>(-4, 80);
  const int count = input.ConsumeIntegralInRange<int>(-4, 80);
  const std::string rest = input.ConsumeRemainingBytesAsString();
  // What is left of the input after the provider's numbers is checked once more as text.
  CheckParsers(rest);
  CheckTextHelpers(rest, width, first, count);
  return 0;
}
