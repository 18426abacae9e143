// The "Kompatibel 330 (BimschV,CO)" line of a record of type 1, 2 or 5:
// customer fields, date, time, then the measured values in fixed field
// numbers, every field closed by ";". Types 1 and 2 give 39 fields, type 5 37.
#pragma once

#include <string>

#include "export/record_parts.h"

namespace q470 {

// `customerFields` are the record's first three fields, each closed by ";".
std::string KompatibelLine(const FetchState& fetch, const std::string& customerFields,
                           const RecordParts& record);

}  // namespace q470
