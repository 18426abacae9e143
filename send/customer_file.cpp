#include "send/customer_file.h"

#include <cstdint>

#include "base/scan.h"

namespace q470 {

namespace {

constexpr std::int32_t kSourceNoCode = 5300000;
constexpr std::int32_t kNumberCode = 5300001;
constexpr std::int32_t kNameCode = 5300002;

// The value of a ZIV line: everything after its 7-digit code.
std::string ValueOf(const std::string& line) { return line.size() > 7 ? line.substr(7) : std::string(); }

// Characters 8 and 9 without trailing blanks, a "0" in front when shorter
// than 2: '7' -> '07', '' -> '0', ' 7' stays, '123' -> '12'.
std::string SourceNoOf(const std::string& line) {
  std::string sourceNo = TrimRightBlanks(Positions(line, 8, 2));
  if (sourceNo.size() < 2) sourceNo.insert(sourceNo.begin(), '0');  // a char: GCC 12 -Wrestrict
  return sourceNo;
}

}  // namespace

ZivCustomers ConvertZivCustomerFile(const std::vector<std::string>& lines,
                                    const std::function<void(std::size_t)>& onLine) {
  ZivCustomers result;
  // Not reset between customers: a customer without its own number or
  // SourceNo line takes the one of the customer before it.
  std::string name, number, sourceNo;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (onLine) onLine(i);
    const std::int32_t code = TextToInt(Positions(line, 1, 7));
    if (code == 0) {
      result.StoppedAtCodeZero = true;
      break;
    }
    if (code == kSourceNoCode) {
      sourceNo = SourceNoOf(line);
    } else if (code == kNumberCode) {
      number = ValueOf(line);
    } else if (code == kNameCode) {
      name = ValueOf(line);
      result.Lines.push_back(FitWidth(name, 40) + FitWidth(number, 16) + FitWidth(sourceNo, 2));
    }
  }
  return result;
}

}  // namespace q470
