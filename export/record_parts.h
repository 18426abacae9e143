// The fields that every layout takes from a record body, and the fuel that
// types 1 and 2 name. Positions count in the body.
#pragma once

#include <cstdint>
#include <string>

#include "export/fetch_state.h"

namespace q470 {

struct RecordParts {
  std::string Body;
  std::int32_t Type = 0;     // positions 1-2
  std::int32_t Subtype = 0;  // position 3
  std::string DateField;     // "20" and the six date digits: JJJJMMTT
  std::string TimeField;     // hhmm
  std::string ZivDate;       // the date as ZIV writes it: JJJJ-MM-TT
};

// Blanks among the ten date-time characters (positions 4-13) count as "0".
RecordParts TakeApart(const std::string& body);

// The fuel-table entry named by positions 14-15, moved to the nearest valid
// entry; code 0 and no name when this fetch read no fuel at all.
FuelEntry ChosenFuel(const FetchState& fetch, const std::string& body);

}  // namespace q470
