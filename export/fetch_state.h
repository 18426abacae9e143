// What a fetch reads from the device and keeps for the record writer and the
// transfer file. Lives as long as its job; texts are the device's bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "export/line_list.h"

namespace q470 {

struct FuelEntry {
  std::int32_t Code = 0;
  std::string Name;  // at most 60 characters
};

struct CustomerEntry {
  std::string Number;  // at most 16 characters, blanks around removed
  std::int32_t SourceNo = 0;
};

constexpr int kFuelTableSize = 16;        // entries 1..16
constexpr int kCustomerTableSize = 1001;  // entries 0..1000

struct FetchState {
  std::string DeviceIdent;
  std::int32_t FuelCount = 0;
  std::array<FuelEntry, kFuelTableSize + 1> FuelTable{};  // [0] unused
  std::int32_t MeasurementCount = 0;
  std::int32_t CustomerCount = 0;
  std::array<CustomerEntry, kCustomerTableSize> CustomerTable{};
  // Entries 0..CustomersRead-1 were read by the current fetch; only those
  // may be named by a record's customer reference.
  std::int32_t CustomersRead = 0;

  // The lines of the transfer file being made, in the fetch's file type.
  LineList Lines;
};

}  // namespace q470
