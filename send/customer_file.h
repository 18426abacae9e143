// Reading the customer-number transfer file into customer lines: plain
// customer lines (name 1-40, number 41-56, SourceNo 57-58), or a ZIV 2000
// file converted by ConvertZivCustomerFile.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace q470 {

enum class CustomerFileRead { Ok, NotFound, ReadError };

// The file's bytes unchanged, split at CR LF, CR or LF; no empty line after a
// final break; a NUL byte ends the text.
CustomerFileRead ReadCustomerFile(const std::string& path, std::vector<std::string>& lines);

// The customer lines of a ZIV 2000 file, read up to the first line whose
// code is 0 (the end of the customer data, or no ZIV file at all).
struct ZivCustomers {
  std::vector<std::string> Lines;
  bool StoppedAtCodeZero = false;
};

// `onLine` is told the index of each line as it is looked at.
ZivCustomers ConvertZivCustomerFile(const std::vector<std::string>& lines,
                                    const std::function<void(std::size_t)>& onLine = {});

}  // namespace q470
