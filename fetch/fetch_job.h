// The measurement fetch: fuels, counts, customers and every measurement
// record into the three line lists, `ZIVID.txt`, and the chosen file saved.
#pragma once

#include <string>

namespace q470 {

class AppCore;

// `itemIndex` is RG1's item: 0 Kompatibel, 1 ZIV 2000, anything else CSV.
void BtHolenClick(AppCore& app, const std::string& fileName, int itemIndex);

}  // namespace q470
