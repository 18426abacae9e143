// The 42-character record that "W303" writes, from one customer line.
#include "send/customer_record.h"

#include <gtest/gtest.h>

#include <string>

namespace q470 {
namespace {

// name (40) + number (16) + SourceNo (2)
std::string Line(const std::string& name, const std::string& number, const std::string& sourceNo) {
  // Builds a raw customer line: the name is blank-filled or cut to 40, the number to 16, and the
  // SourceNo is appended unchanged. So Line("A", "1", "12") is 58 characters, and an empty
  // SourceNo leaves 56.
  return (name + std::string(40, ' ')).substr(0, 40) +
         (number + std::string(16, ' ')).substr(0, 16) + sourceNo;
}

// number (16) + SourceNo (2, as given) + name (24), blank-filled
std::string Record(const std::string& number, const std::string& sourceNo,
                   const std::string& name) {
  // Expects a number of at most 16 and a name of at most 24 characters. Record("1", " 0", "A") is
  // "1", 15 blanks, " 0", "A" and 23 blanks, 42 in all.
  return number + std::string(16 - number.size(), ' ') + sourceNo + name +
         std::string(24 - name.size(), ' ');
}

// The cases fix how the SourceNo field turns out. Two characters such as "12" or "-1" pass as
// given, a single digit is right-aligned ("7 " gives " 7"), and letters or nothing give " 0". A
// line of only a name still yields a blank number.
TEST(CustomerRecord, FromCustomerLines) {
  const struct {
    const char* what;
    std::string line;
    std::string record;
  } cases[] = {
      {"worked example", Line("Meier Hans", "12345", "7 "),
       "12345           "
       " 7"
       "Meier Hans              "},
      {"two-digit SourceNo", Line("A", "1", "12"), Record("1", "12", "A")},
      {"negative SourceNo", Line("A", "1", "-1"), Record("1", "-1", "A")},
      {"letters for SourceNo", Line("A", "1", "AB"), Record("1", " 0", "A")},
      {"no SourceNo", Line("A", "1", ""), Record("1", " 0", "A")},
      {"number kept untrimmed", Line("A", "  42  ", "1"), Record("  42", " 1", "A")},
      {"leading blanks of the name dropped", Line("   Meier", "1", "1"),
       Record("1", " 1", "Meier")},
      {"name cut to 24", Line("Abcdefghijklmnopqrstuvwxyz", "1", "1"),
       Record("1", " 1", "Abcdefghijklmnopqrstuvwx")},
      // Only positions 1-24 count: the blanks up to 24 are trimmed away, the
      // name's end from 27 on never reaches the device.
      {"name taken from positions 1-24",
       Line("Hans Meier" + std::string(16, ' ') + "Nachsatz", "1", "1"),
       Record("1", " 1", "Hans Meier")},
      {"umlauts as code page 1252 bytes",
       Line("M\xfcller \xc4\xdf",
            "\xe4"
            "1",
            "1"),
       Record("\xe4"
              "1",
              " 1", "M\xfcller \xc4\xdf")},
      {"short line: no number, no SourceNo", "Meier", Record("", " 0", "Meier")},
      {"characters after 58 ignored", Line("A", "1", "12") + "99 Rest", Record("1", "12", "A")},
  };
  for (const auto& c : cases) {
    const std::string record = CustomerRecord(c.line);
    // The width is checked apart from the content, so a failing case shows at once whether the
    // record has the wrong length or only wrong bytes.
    EXPECT_EQ(record.size(), kCustomerRecordWidth) << c.what;
    EXPECT_EQ(record, c.record) << c.what;
  }
}

}  // namespace
}  // namespace q470
