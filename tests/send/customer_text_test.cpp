// Splitting the customer file's bytes into lines.
#include "send/customer_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace q470 {
namespace {

using Lines = std::vector<std::string>;
using namespace std::string_literals;

struct SplitCase {
  const char* what;
  std::string text;
  Lines lines;
};

// The cases fix the break rules. CR LF, a lone CR and a lone LF each end one line, while LF CR and
// CR CR LF count as two breaks. A final break adds no empty line. The first NUL ends the text: the
// unfinished line before it ("B") is kept, but none is added right after a break.
const SplitCase kSplitCases[] = {
    {"empty file", "", {}},
    {"CR LF", "A\r\nB\r\n", {"A", "B"}},
    {"CR alone", "A\rB\r", {"A", "B"}},
    {"LF alone", "A\nB\n", {"A", "B"}},
    {"mixed breaks", "A\r\nB\rC\nD", {"A", "B", "C", "D"}},
    {"last line without a break", "A\r\nB", {"A", "B"}},
    {"LF CR is two breaks", "A\n\rB", {"A", "", "B"}},
    {"CR CR LF is two breaks", "A\r\r\nB", {"A", "", "B"}},
    {"empty lines kept", "\r\n\r\nA\r\n", {"", "", "A"}},
    {"a break alone", "\r\n", {""}},
    {"blanks kept", "  A  \r\n   ", {"  A  ", "   "}},
    {"NUL ends the text", "A\r\nB\0C\r\nD"s, {"A", "B"}},
    {"NUL right after a break", "A\r\n\0B"s, {"A"}},
    {"NUL first", "\0A\r\n"s, {}},
    {"code page 1252 bytes unchanged",
     "M\xfcller\xe4\xdf\x80\x81\xff\r\n",
     {"M\xfcller\xe4\xdf\x80\x81\xff"}},
    {"tab and other control bytes are text", "A\tB\x1a\r\n", {"A\tB\x1a"}},
};

TEST(CustomerTextSplit, WholeText) {
  for (const SplitCase& c : kSplitCases) {
    // Seeded with a stale entry to show that the call replaces the vector's contents instead of
    // appending to them.
    Lines lines{"stale"};
    EXPECT_TRUE(SplitCustomerText(c.text, lines)) << c.what;
    EXPECT_EQ(lines, c.lines) << c.what;
  }
}

// The file arrives in pieces; a CR LF torn apart between two reads must
// still count as one break, and a NUL in a later piece must end the text.
TEST(CustomerTextSplit, EveryCutIntoTwoPiecesGivesTheSameLines) {
  for (const SplitCase& c : kSplitCases) {
    // The cut runs up to the size itself, so an empty first piece and an empty second piece are
    // both fed. "A\r\nB" cut at 2 parts CR from LF, which must still give one break.
    for (std::size_t cut = 0; cut <= c.text.size(); ++cut) {
      CustomerTextSplitter splitter;
      EXPECT_TRUE(splitter.Feed(std::string_view(c.text).substr(0, cut)));
      EXPECT_TRUE(splitter.Feed(std::string_view(c.text).substr(cut)));
      Lines lines;
      EXPECT_TRUE(splitter.Finish(lines));
      EXPECT_EQ(lines, c.lines) << c.what << ", cut at " << cut;
    }
  }
}

TEST(CustomerTextSplit, IgnoresPiecesAfterANul) {
  CustomerTextSplitter splitter;
  EXPECT_TRUE(splitter.Feed("A"s + '\0'));
  EXPECT_TRUE(splitter.TextEnded());
  EXPECT_TRUE(splitter.Feed("B\r\nC"));
  Lines lines;
  EXPECT_TRUE(splitter.Finish(lines));
  EXPECT_EQ(lines, Lines{"A"});
}

TEST(CustomerTextSplit, OneLineOfAMillionCharacters) {
  // One line far longer than any piece shows that only the total size and the line count are
  // limited, not the length of a single line.
  const std::string line(1'000'000, 'x');
  Lines lines;
  ASSERT_TRUE(SplitCustomerText(line + "\r\n", lines));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], line);
}

TEST(CustomerTextSplit, RefusesTextOverTheSizeLimit) {
  const std::string piece(1024 * 1024, 'x');
  CustomerTextSplitter splitter;
  std::size_t fed = 0;
  // Whole 1 MiB pieces are fed while the next one still fits, then the remainder tops up to
  // exactly kMaxCustomerTextBytes.
  while (fed + piece.size() <= kMaxCustomerTextBytes) {
    ASSERT_TRUE(splitter.Feed(piece));
    fed += piece.size();
  }
  EXPECT_TRUE(splitter.Feed(std::string(kMaxCustomerTextBytes - fed, 'x')))
      << "the limit itself is allowed";
  EXPECT_FALSE(splitter.Feed("x"));
  // After a refused Feed, Finish also fails and must leave the caller's vector untouched.
  Lines lines{"kept"};
  EXPECT_FALSE(splitter.Finish(lines));
  EXPECT_EQ(lines, Lines{"kept"});
}

// Bytes after a NUL are no text, so they do not count against the limit.
TEST(CustomerTextSplit, BytesAfterANulDoNotCount) {
  CustomerTextSplitter splitter;
  EXPECT_TRUE(splitter.Feed("A"s + '\0' + std::string(kMaxCustomerTextBytes, 'x')));
  Lines lines;
  EXPECT_TRUE(splitter.Finish(lines));
  EXPECT_EQ(lines, Lines{"A"});
}

TEST(CustomerTextSplit, RefusesMoreLinesThanTheLimit) {
  // That many LF bytes give exactly that many empty lines, since a final break adds none. One
  // further LF, or an "A" without a break, makes one line too many.
  const std::string breaks(kMaxCustomerLines, '\n');
  Lines lines;
  EXPECT_TRUE(SplitCustomerText(breaks, lines)) << "the limit itself is allowed";
  EXPECT_EQ(lines.size(), kMaxCustomerLines);
  EXPECT_FALSE(SplitCustomerText(breaks + "\n", lines));
  EXPECT_FALSE(SplitCustomerText(breaks + "A", lines)) << "a last line without a break counts too";
}

}  // namespace
}  // namespace q470
