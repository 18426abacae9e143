// The conversions, row by row; texts are code page 1252 bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "base/scan.h"

namespace q470 {
namespace {

// FitWidth pads with blanks or cuts to the width in bytes, so the code page 1252 ü counts as one.
// Width 0 keeps the text as it is.
TEST(Scan, FitWidth) {
  struct Row {
    std::string text;
    int width;
    std::string expected;
  };
  const Row rows[] = {
      {"Meier", 8, "Meier   "},
      {"Meierhofer", 8, "Meierhof"},
      {"", 2, "  "},
      {"Meierhofer", 0, "Meierhofer"},
      {"", 0, ""},
      {"M\xFC"
       "ller",
       3, "M\xFCl"},
  };
  for (const Row& r : rows)
    EXPECT_EQ(FitWidth(r.text, r.width), r.expected) << r.text << " " << r.width;
}

TEST(Scan, RightAlignedAndZeroPadded) {
  struct Row {
    std::int32_t n;
    int width;
    std::string right;
    std::string zero;
  };
  // Neither function cuts: 123 in width 2 stays 123. ZeroPadded puts its zeros before a minus,
  // giving 00-5, and INT32_MIN comes out whole.
  const Row rows[] = {
      {7, 2, " 7", "07"},           {123, 2, "123", "123"},
      {-5, 4, "  -5", "00-5"},      {0, 5, "    0", "00000"},
      {12345, 2, "12345", "12345"}, {-42, 0, "-42", "-42"},
      {7, 5, "    7", "00007"},     {INT32_MIN, 0, "-2147483648", "-2147483648"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(RightAligned(r.n, r.width), r.right) << r.n << " " << r.width;
    EXPECT_EQ(ZeroPadded(r.n, r.width), r.zero) << r.n << " " << r.width;
  }
}

TEST(Scan, Dates) {
  EXPECT_EQ(DateToText({2024, 3, 7}), "2024-03-07");
  EXPECT_EQ(DateToText({2005, 1, 1}), "2005-01-01");
  struct Row {
    std::string digits;
    std::string expected;
  };
  // DateDigitsToText takes four, two and two characters and joins them with "-". Missing
  // characters leave their parts empty while the hyphens stay.
  const Row rows[] = {
      {"20240307", "2024-03-07"},
      {"2024030799", "2024-03-07"},  // beyond the eighth character: dropped
      {"202403", "2024-03-"},        // missing characters contribute nothing
      {"20", "20--"},
      {"", "--"},
  };
  for (const Row& r : rows) EXPECT_EQ(DateDigitsToText(r.digits), r.expected) << r.digits;
}

TEST(Scan, FloatToText) {
  struct Row {
    double x;
    int width;
    int decimals;
    std::string expected;
  };
  // Uses a decimal comma and rounds half away from zero on the value first written to 17 places:
  // 0.125 gives 0,13 and −2.5 gives −3. Text longer than 30 characters is cut from the right, so
  // width 31 keeps 28 blanks and "1,". Negative width and decimals give the plain rounded integer.
  const Row rows[] = {
      {12.34, 0, 1, "12,3"},
      {-0.5, 0, 2, "-0,50"},
      {3.14159, 8, 2, "    3,14"},
      {2, 0, 0, "2"},
      {0.125, 0, 2, "0,13"},
      {-0.125, 0, 2, "-0,13"},
      {0.5, 0, 0, "1"},
      {-2.5, 0, 0, "-3"},
      {0.015, 0, 2, "0,02"},  // 0.01499999999999999944... taken to 17 places first
      {0.995, 0, 2, "1,00"},  // the same, with a carry into the integer digits
      {9.995, 0, 2, "9,99"},  // 9.99499999999999921... stays below the tie
      {99.95, 0, 1, "100,0"},
      {1.005, 0, 2, "1,00"},  // 1.00499999999999989... stays below the tie
      {123.4, 0, 1, "123,4"},
      {-0.7, 0, 1, "-0,7"},
      {0.05, 0, 2, "0,05"},
      {1234567890123456789.0, 0, 0, "1234567890123456770"},  // 18 significant digits
      {5e-18, 0, 18, "0,000000000000000010"},                // 17 places below 10
      {1.5, 0, 20, "1,50000000000000000000"},
      {1.0 / 3, 0, 16, "0,3333333333333333"},
      {1.0 / 3, 0, 40, "0,3333333333333333100000000000"},  // 0.33333333333333331|48..., cut to 30
      {1e40, 0, 0, "100000000000000003000000000000"},      // 18 significant digits, cut to 30
      {1.5, 40, 1, std::string(30, ' ')},
      {1.5, 31, 1, std::string(28, ' ') + "1,"},
      {-0.001, 0, 2, "0,00"},  // no sign on a value that rounds to nothing
      {0, 0, 1, "0,0"},
      {7, -3, -1, "7"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(FloatToText(r.x, r.width, r.decimals), r.expected)
        << r.x << " " << r.width << " " << r.decimals;
  }
}

TEST(Scan, TextToInt) {
  struct Row {
    std::string text;
    std::int32_t expected;
  };
  // A second sign right before the digits gives 0, while a sign after letters counts: "abc-12x"
  // gives −12. Decimal values past the int32 range give 0, not a clamped value, and leading zeros
  // do not count toward the range.
  const Row rows[] = {
      {"Nr. 12345 kg", 12345},
      {"abc-12x", -12},
      {"--5", 0},
      {"abc", 0},
      {"", 0},
      {"-", 0},
      {"2147483647", 2147483647},
      {"2147483648", 0},
      {"-2147483648", INT32_MIN},
      {"-2147483649", 0},
      {"0000000000002147483647", 2147483647},
      {"+7", 7},
      {"5-3", 5},
      {" 0815", 815},
      {"  12", 12},
      {"$", 0},
      {"$ff", 255},
      {"$FFFFFFFF", -1},
      {"$80000000", INT32_MIN},
      {"$100000000", 0},
      {"$00000000FFFFFFFF", -1},  // leading zeros do not count
      {"x$1f;", 31},
      {"12$", 0},
      {"$g1", 0},
  };
  for (const Row& r : rows) EXPECT_EQ(TextToInt(r.text), r.expected) << "'" << r.text << "'";
}

TEST(Scan, TextToFloat) {
  struct Row {
    std::string text;
    double expected;
  };
  // Both "," and "." separate the decimals, yet "1.234,5" gives 0. An exponent is not read, so
  // "7e3" stops at 7, and a number beyond a double gives 0.
  const Row rows[] = {
      {"Temp 12,5 C", 12.5},
      {"-3.25", -3.25},
      {"1.234,5", 0},
      {"7e3", 7},
      {"", 0},
      {",", 0},
      {",5", 0.5},
      {"5,", 5},
      {"12,50 EUR", 12.5},
      {"--3", 0},
      {"-", 0},
      {"-,5", -0.5},
      {" 123", 123},
      {"  205", 205},
      {"x-4-2", -4},
      {"1" + std::string(400, '0'), 0},  // beyond a double: no number
  };
  for (const Row& r : rows)
    EXPECT_DOUBLE_EQ(TextToFloat(r.text), r.expected) << "'" << r.text << "'";
}

TEST(Scan, UpperCaseDe) {
  struct Row {
    std::string text;
    std::string expected;
  };
  // Umlauts map to their code page 1252 capitals, while ß keeps its form.
  const Row rows[] = {
      {"stra\xDF"
       "e",
       "STRA\xDF"
       "E"},
      {"\xE4\xF6\xFC\xC4\xD6\xDC", "\xC4\xD6\xDC\xC4\xD6\xDC"},
      {"abc-xyz 09", "ABC-XYZ 09"},
      {"\xE9\xE0\xFF", "\xE9\xE0\xFF"},  // other accented letters stay
  };
  for (const Row& r : rows) EXPECT_EQ(UpperCaseDe(r.text), r.expected) << r.text;
}

TEST(Scan, BlanksAndClamp) {
  EXPECT_FALSE(HasText(""));
  EXPECT_FALSE(HasText("   "));
  EXPECT_TRUE(HasText(" \t "));  // only 0x20 is a blank
  // TrimRightBlanks keeps leading blanks. TrimBlanks removes them on both sides, leaves a tab, and
  // turns an all-blank text into "".
  EXPECT_EQ(TrimRightBlanks("  ab  "), "  ab");
  EXPECT_EQ(TrimBlanks("  ab c  "), "ab c");
  EXPECT_EQ(TrimBlanks("\tab "), "\tab");
  EXPECT_EQ(TrimBlanks("    "), "");
  EXPECT_EQ(Clamp(99, 0, 3), 3);
  EXPECT_EQ(Clamp(-1, 0, 3), 0);
  EXPECT_EQ(Clamp(2, 0, 3), 2);
  EXPECT_EQ(Clamp(2, 0, -1), 0);  // low wins when it exceeds high
}

TEST(Scan, Positions) {
  struct Row {
    std::string text;
    int first;
    int count;
    std::string expected;
  };
  // Positions counts from 1 and takes at most count characters, so a run past the end is cut and a
  // start past it gives "". Position 0 counts as one slot before the text, so 0 and 3 give two
  // characters.
  const Row rows[] = {
      {"abcdef", 2, 3, "bcd"}, {"abcdef", 5, 10, "ef"}, {"abcdef", 7, 1, ""},
      {"abcdef", 1, 0, ""},    {"abcdef", 0, 3, "ab"},  // position 0 does not exist
      {"", 1, 4, ""},
  };
  for (const Row& r : rows)
    EXPECT_EQ(Positions(r.text, r.first, r.count), r.expected) << r.first << "," << r.count;
}

}  // namespace
}  // namespace q470
