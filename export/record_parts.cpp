/*
 * Splits a record's text into its type, subtype, date and time fields, and picks the fuel a record
 * names from the fetch's fuel table.
 */
#include "export/record_parts.h"

#include "base/scan.h"

namespace q470 {

RecordParts TakeApart(const std::string& body) {
  std::string dateTime = Positions(body, 4, 10);
  // Blanks in the date and time positions become zeros, so a time read as " 930" becomes "0930".
  for (char& c : dateTime) {
    if (c == ' ') c = '0';
  }
  RecordParts parts;
  parts.Body = body;
  parts.Type = TextToInt(Positions(body, 1, 2));
  parts.Subtype = TextToInt(Positions(body, 3, 1));
  // The first six of these digits, YYMMDD, become 20YYMMDD; the last four are the time.
  parts.DateField = "20" + Positions(dateTime, 1, 6);
  parts.TimeField = Positions(dateTime, 7, 4);
  parts.ZivDate = DateDigitsToText(parts.DateField);
  return parts;
}

FuelEntry ChosenFuel(const FetchState& fetch, const std::string& body) {
  const std::int32_t valid = Clamp(fetch.FuelCount, 0, kFuelTableSize);
  // An empty table must not hand out an entry that an earlier fetch left.
  if (valid == 0) return FuelEntry{};
  // The index at positions 14-15 is clamped to 0..valid-1, so with 4 fuels an index of 9 picks the
  // fourth. The entry at index + 1 is read because entry 0 is unused.
  const std::int32_t index = Clamp(TextToInt(Positions(body, 14, 2)), 0, valid - 1);
  const FuelEntry& entry = fetch.FuelTable[static_cast<std::size_t>(index) + 1];
  return {entry.Code, Positions(entry.Name, 1, 60)};
}

}  // namespace q470
