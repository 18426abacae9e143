// Converting a ZIV 2000 file into customer lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "send/customer_file.h"

namespace q470 {
namespace {

using Lines = std::vector<std::string>;

// name (40) + number (16) + SourceNo (2)
std::string Customer(const std::string& name, const std::string& number,
                     const std::string& sourceNo) {
  return (name + std::string(40, ' ')).substr(0, 40) +
         (number + std::string(16, ' ')).substr(0, 16) + (sourceNo + "  ").substr(0, 2);
}

struct ZivCase {
  const char* what;
  Lines file;
  Lines customers;
};

const ZivCase kZivCases[] = {
    {"worked example",
     {"5300000 7", "530000112345", "5300002Meier Hans"},
     {Customer("Meier Hans", "12345", " 7")}},
    {"SourceNo '7' becomes '07'", {"53000007", "53000011", "5300002A"}, {Customer("A", "1", "07")}},
    {"no SourceNo becomes '0'", {"5300000", "53000011", "5300002A"}, {Customer("A", "1", "0")}},
    {"SourceNo of blanks becomes '0'",
     {"5300000  ", "53000011", "5300002A"},
     {Customer("A", "1", "0")}},
    {"SourceNo '7 ' becomes '07'",
     {"53000007 ", "53000011", "5300002A"},
     {Customer("A", "1", "07")}},
    {"SourceNo '123' becomes '12'",
     {"5300000123", "53000011", "5300002A"},
     {Customer("A", "1", "12")}},
    {"number and SourceNo carry over to the next customer",
     {"530000012", "530000177", "5300002Erster", "5300002Zweiter", "530000009", "5300002Dritter"},
     {Customer("Erster", "77", "12"), Customer("Zweiter", "77", "12"),
      Customer("Dritter", "77", "09")}},
    {"customer without number or SourceNo before it",
     {"5300002Allein"},
     {Customer("Allein", "", "")}},
    {"name cut to 40, number to 16",
     {"530000112345678901234567890", "5300002" + std::string(45, 'n')},
     {Customer(std::string(40, 'n'), "1234567890123456", "")}},
    {"other codes ignored",
     {"1000000ZIV-Kopf", "5300003Strasse", "0000001x", "5300002A"},
     {Customer("A", "", "")}},
    {"values kept byte for byte",
     {"5300001 \xe4 1 ", "5300002  M\xfcller  "},
     {Customer("  M\xfcller  ", " \xe4 1 ", "")}},
    {"file without customers", {"1000000Kopf"}, {}},
    {"empty file", {}, {}},
};

TEST(ConvertZivCustomerFile, CustomerLines) {
  for (const ZivCase& c : kZivCases) {
    const ZivCustomers result = ConvertZivCustomerFile(c.file);
    EXPECT_EQ(result.Lines, c.customers) << c.what;
    EXPECT_FALSE(result.StoppedAtCodeZero) << c.what;
    for (const std::string& line : result.Lines) EXPECT_EQ(line.size(), 58u) << c.what;
  }
}

// Every line looked at is reported (the send shows it as its status), and
// none after the end of the customer data.
TEST(ConvertZivCustomerFile, ReportsEveryLineUpToCodeZero) {
  const struct {
    Lines file;
    std::vector<std::size_t> looked;
  } cases[] = {
      {{"1000000Kopf", "5300001 7", "5300002A"}, {0, 1, 2}},
      {{"5300002A", "", "5300002B", "5300002C"}, {0, 1}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    std::vector<std::size_t> looked;
    ConvertZivCustomerFile(c.file, [&looked](std::size_t i) { looked.push_back(i); });
    EXPECT_EQ(looked, c.looked);
  }
}

// A line with code 0 ends the customer data: the customers before it are
// the list, and the send decides what an early end means.
struct CodeZeroCase {
  const char* what;
  Lines file;
  Lines customers;
};

const CodeZeroCase kCodeZeroCases[] = {
    {"empty first line", {"", "5300002A"}, {}},
    {"blank first line", {"       ", "5300002A"}, {}},
    {"first line '0000000'", {"0000000", "5300002A"}, {}},
    {"first line without digits", {"Meier Hans", "5300002A"}, {}},
    {"a plain customer file", {"Meier Hans                              12345            7"}, {}},
    {"code 0 after a customer", {"5300002A", "", "5300002B"}, {Customer("A", "", "")}},
};

TEST(ConvertZivCustomerFile, CodeZeroEndsTheList) {
  for (const CodeZeroCase& c : kCodeZeroCases) {
    const ZivCustomers result = ConvertZivCustomerFile(c.file);
    EXPECT_TRUE(result.StoppedAtCodeZero) << c.what;
    EXPECT_EQ(result.Lines, c.customers) << c.what;
  }
}

}  // namespace
}  // namespace q470
