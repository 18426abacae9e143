// The customer record that "W303" writes into the device, built from one
// customer line (name 1-40, number 41-56, SourceNo 57-58).
#pragma once

#include <cstddef>
#include <string>

namespace q470 {

inline constexpr std::size_t kCustomerRecordWidth = 42;

// 42 characters: the number (16, as it stands), the SourceNo right-aligned
// in 2 with a blank (' 7', ' 0' for no number), the name without blanks
// around, fitted to 24. Bytes pass through unchanged (code page 1252).
std::string CustomerRecord(const std::string& customerLine);

}  // namespace q470
