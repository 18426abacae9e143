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

// Working values of one fetch; start empty/zero at every fetch.
struct WriterState {
  std::string CurrentRecord;
  std::string KompatibelLine;
  std::string CsvLine;
  std::string LastCustomer;
  std::int32_t ZivBlockNo = 0;
  std::string CustomerFields;
  std::int32_t CustomerRecordNo = 0;
  std::int32_t RecordType = 0;
  std::int32_t RecordSubtype = 0;
  std::string ZivDate;
  std::int32_t ContinuationIndex = 0;
  bool Accepted = false;
};

// The five header lines of the ZIV file; the last carries `today`.
void AppendZivHeader(LineList& listZiv, const Date& today);

// Writes `w.CurrentRecord`: its ZIV block (from its "5300000" number line
// on) into fetch.ListZiv and its other lines into `w`. A rejected record
// leaves nothing behind and gives its block number back.
void WriteMeasurementRecord(FetchState& fetch, WriterState& w, const Requester& request);

}  // namespace q470
