/*
 * Spells the numbers of numbered commands, and WhatIsAsked maps a request back to its command row
 * by matching the name, parsing the rest and re-spelling it.
 */
#include "device/protocol.h"

#include <cstring>

#include "base/scan.h"

namespace q470::command {

std::string TwoDigits(std::int32_t number) { return ZeroPadded(number, 2); }
std::string FiveDigits(std::int32_t number) { return ZeroPadded(number, 5); }
std::string FiveBlankPadded(std::int32_t number) { return RightAligned(number, 5); }

Asked WhatIsAsked(const std::string& request) {
  for (const Command* command : kCommands) {
    if (command->Number == nullptr) {
      if (request == command->Name) return {command, 0};
      continue;
    }
    const std::size_t name = std::strlen(command->Name);
    if (request.size() <= name || request.compare(0, name, command->Name) != 0) continue;
    const std::int32_t index = TextToInt(request.substr(name));
    // Re-spelling rejects every other spelling: "R302 7" is six characters, but Record(any index)
    // spells nine, so nothing matches.
    if ((*command)(index) == request) return {command, index};
  }
  return {};
}

}  // namespace q470::command
