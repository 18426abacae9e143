#include "send/customer_record.h"

#include "base/scan.h"

namespace q470 {

std::string CustomerRecord(const std::string& customerLine) {
  const std::string number = FitWidth(Positions(customerLine, 41, 16), 16);
  // Two characters hold at most "-9" to "99" (or "$F"), so this never grows past 2.
  const std::string sourceNo = RightAligned(TextToInt(Positions(customerLine, 57, 2)), 2);
  const std::string name = FitWidth(TrimBlanks(Positions(customerLine, 1, 24)), 24);
  return number + sourceNo + name;
}

}  // namespace q470
