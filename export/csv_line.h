// The "CSV Typenkennung" lines: a type tag, the customer fields, date, time
// and the values of the record's type. Types 1 and 2 reuse their Kompatibel
// line behind the tag "2;".
#pragma once

#include <string>

#include "export/record_parts.h"
#include "export/record_writer.h"

namespace q470 {

std::string CsvLineType5(const WriterState& w, const RecordParts& record);
std::string CsvLineType15(const WriterState& w, const RecordParts& record);

// Fetches the record's three continuation blocks with "R305" while it builds
// `w.CsvLine`; a refused block clears `w.Accepted` and stops the requests.
void BuildCsvLineType14(WriterState& w, const RecordParts& record, const Requester& request);

}  // namespace q470
