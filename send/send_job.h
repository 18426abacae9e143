// The customer-number send: read the customer file, clear the device's
// customers and measurements, write the customers one "W303" at a time.
#pragma once

#include <string>

namespace q470 {

class AppCore;

// What the window asks before a send started by the button: three lines
// separated by a carriage return, the second ending in a blank.
inline constexpr char kSendConfirmation[] =
    "Kundennummern zum KT470 senden ?\r"
    "ACHTUNG : KUNDENNUMMERN UND MESSDATEN im Gerät \r"
    "werden vorher gelöscht !";

// `itemIndex` is RG1's item: 1 = ZIV 2000 customer file, else plain lines.
void SendCustomerNumbers(AppCore& app, const std::string& fileName, int itemIndex);

}  // namespace q470
