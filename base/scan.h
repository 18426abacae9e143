// Text and number conversions used by every job: fixed-width fields, dates,
// lenient number parsing out of device replies and file lines.
// Texts are byte strings (code page 1252); positions in comments count from 1.
// None of these report errors: a text without a usable number reads as 0.
#pragma once

#include <cstdint>
#include <string>

namespace q470 {

struct Date {
  int Year = 0;
  int Month = 0;
  int Day = 0;
};

// "JJJJ-MM-TT".
std::string DateToText(const Date& date);
// "JJJJMMTT" -> "JJJJ-MM-TT"; missing characters contribute nothing.
std::string DateDigitsToText(const std::string& digits);
// Exactly `width` characters (blank-filled or cut); width 0 leaves the text as it is.
std::string FitWidth(const std::string& text, int width);
// Decimal, right-aligned with blanks; never cut; width 0 means no padding.
std::string RightAligned(std::int32_t n, int width);
// RightAligned with every blank turned into "0" (-5 in 4 gives "00-5").
std::string ZeroPadded(std::int32_t n, int width);
// Fixed point with a decimal comma, half away from zero, at most 30 characters.
std::string FloatToText(double x, int width, int decimals);
// Decimal integer at the start of the number part, or "$" hexadecimal.
std::int32_t TextToInt(const std::string& text);
// Real with "," or "." as decimal mark.
double TextToFloat(const std::string& text);
// The value of a hexadecimal digit of either case; -1 for any other character.
int HexDigitValue(char c);
// a-z and the umlauts upper-cased; everything else (ß too) unchanged.
std::string UpperCaseDe(const std::string& text);
// True when the text holds a character other than a blank.
bool HasText(const std::string& text);
std::int32_t Clamp(std::int32_t value, std::int32_t low, std::int32_t high);
std::string TrimRightBlanks(const std::string& text);
std::string TrimBlanks(const std::string& text);

// Characters `first`..`first+count-1` (1-based) as far as the text has them.
std::string Positions(const std::string& text, int first, int count);

}  // namespace q470
