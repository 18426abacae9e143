// The value lines of a record's ZIV 2000 block: block A for types 1 and 2,
// B for type 5, C for type 6. The block's number and customer lines are
// written before them by the fetch and the writer.
#pragma once

#include "export/record_parts.h"
#include "export/record_writer.h"

namespace q470 {

void AppendBlockA(FetchState& fetch, const WriterState& w, const RecordParts& record);
void AppendBlockB(FetchState& fetch, const WriterState& w, const RecordParts& record);
void AppendBlockC(FetchState& fetch, const WriterState& w);

}  // namespace q470
