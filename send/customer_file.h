// Reading the customer-number transfer file into customer lines: plain
// customer lines (name 1-40, number 41-56, SourceNo 57-58), or a ZIV 2000
// file converted by ConvertZivCustomerFile.
#pragma once

#include <string>
#include <vector>

namespace q470 {

class Host;

enum class CustomerFileRead { Ok, NotFound, ReadError };

// The file's bytes unchanged, split at CR LF, CR or LF; no empty line after a
// final break; a NUL byte ends the text.
CustomerFileRead ReadCustomerFile(const std::string& path, std::vector<std::string>& lines);

// Replaces `lines` (a ZIV 2000 file) by customer lines. False = abandon the
// send (a line with code 0 in a command-line job; the box is shown here).
bool ConvertZivCustomerFile(std::vector<std::string>& lines, bool commandLineJob, Host& host);

}  // namespace q470
