// The value lines of a record's ZIV 2000 block: block A for types 1 and 2,
// B for type 5, C for type 6. The record writer (record_writer.cpp) puts
// the block's number line and its customer's lines in front of them and
// hands the whole block to the fetch, which keeps it only for a ZIV file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/fetch_state.h"
#include "export/record_parts.h"

namespace q470 {

// `run` numbers the record within its customer's run (0 before any customer).
void AppendBlockA(std::vector<std::string>& block, const FetchState& fetch, std::int32_t run,
                  const RecordParts& record);
void AppendBlockB(std::vector<std::string>& block, const FetchState& fetch, std::int32_t run,
                  const RecordParts& record);
void AppendBlockC(std::vector<std::string>& block, const FetchState& fetch, std::int32_t run,
                  const RecordParts& record);

}  // namespace q470
