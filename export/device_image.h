// What the KT470 answered in one fetch, kept so that the transfer files can
// be made again without the device and kt470-sim can play the device for
// support. It is a device memory in kt470-sim's sense: the simulator
// answers every request of a fetch from it exactly as the device did.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/scan.h"
#include "device/protocol.h"

namespace q470 {

// Local time, as the ZIV header takes its date.
struct FetchTime {
  Date Day;
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
};

struct DeviceImage {
  FetchTime Fetched;    // when the ZIV header was made
  std::string Program;  // the version text of the program that fetched

  // The replies, byte for byte, without their CR.
  std::string Identification;          // "R004"
  std::string Ready;                   // "R002"
  std::string ZivIdent;                // "R212"
  std::string FuelCount;               // "R402"
  std::vector<std::string> Fuels;      // "R401", fuel 1 first
  std::string Counts;                  // "R301"
  std::vector<std::string> Customers;  // "R303" from index 0 up to the first refusal
  std::vector<std::string> Records;    // "R302" from index 0 up to the first refusal
  // "R305" replies that were not refused, by block index (a block that two
  // records name is asked twice and kept once).
  std::map<std::int32_t, std::string> Blocks;
};

// Files one complete answer of a fetch into the image. Answers come in the
// order the fetch asks; a refusal of a customer, record or block is kept as
// its absence, which is how the device shows it.
void TakeAnswer(DeviceImage& image, const std::string& command, const Answer& answer);

// The device's answer to `command` as the image holds it: always complete;
// a refusal for what the image does not hold, as kt470-sim playing the
// image answers.
Answer AnswerFromImage(const DeviceImage& image, const std::string& command);

}  // namespace q470
