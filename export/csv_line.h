// The "CSV Typenkennung" lines: a type tag, the customer fields, date, time
// and the values of the record's type. Types 1 and 2 reuse their Kompatibel
// line behind the tag "2;".
#pragma once

#include <optional>
#include <string>

#include "export/record_parts.h"
#include "export/record_writer.h"

namespace q470 {

// `customerFields` are the record's customer fields, each closed by ";".
std::string CsvLineType5(const std::string& customerFields, const RecordParts& record);
std::string CsvLineType15(const std::string& customerFields, const RecordParts& record);

// Fetches the record's three continuation blocks with "R305" while it builds
// the line; a refused block stops the requests, and the record has no line
// (nothing).
std::optional<std::string> CsvLineType14(const std::string& customerFields,
                                         const RecordParts& record, const Requester& request);

}  // namespace q470
