// The record writer: turns one measurement record (the text of an "R302"
// reply) into a block of ZIV 2000 lines, a Kompatibel 330 line and a CSV
// Typenkennung line. Pure, apart from the continuation requests that type-14
// records make through `Requester`.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/scan.h"
#include "device/protocol.h"
#include "export/fetch_state.h"

namespace q470 {

// Sends one command to the device and returns what came back.
using Requester = std::function<Answer(const std::string& command)>;

// What carries over from one record to the next; starts empty at every fetch.
struct WriterState {
  std::string LastCustomer;           // the customer of the current run
  std::int32_t CustomerRecordNo = 0;  // the place of the last record in that run
  std::int32_t ZivBlockNo = 0;        // the number of the last ZIV block
};

// The lines of one record, one list per file type. A record the writer
// cannot use gives none, and is not Accepted.
struct RecordLines {
  bool Accepted = false;
  std::string Kompatibel;  // empty for a type that has none
  std::string Csv;         // empty for a type that has none
  // Its ZIV block, from its "5300000" number line on.
  std::vector<std::string> Ziv;
};

// The five header lines of the ZIV file; the last carries `today`.
void AppendZivHeader(LineList& listZiv, const Date& today);

// The lines of `record`. Only an accepted record moves `w` on: a rejected
// one leaves the customer run and the block numbers as they were.
RecordLines WriteMeasurementRecord(const FetchState& fetch, WriterState& w,
                                   const std::string& record, const Requester& request);

}  // namespace q470
