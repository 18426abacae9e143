#include "device/protocol.h"

#include "base/scan.h"

namespace q470::command {

std::string Fuel(int number) { return "R401" + ZeroPadded(number, 2); }
std::string Customer(int index) { return "R303" + ZeroPadded(index, 5); }
std::string Record(int index) { return "R302" + RightAligned(index, 5); }
std::string ContinuationBlock(int index) { return "R305" + RightAligned(index, 5); }
std::string WriteCustomer(const std::string& record) { return "W303" + record; }

}  // namespace q470::command
