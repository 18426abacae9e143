// Each kind of answer a device image holds: the command that asks for it,
// its key in the image file, where DeviceImage keeps it and how. Filing an
// answer, answering from the image, and writing and reading the file all
// go by this table, so a new kind of answer is one row here (and a line in
// kt470-sim's own memory reader, which shares no code with the program).
#pragma once

#include <string>
#include <vector>

#include "device/protocol.h"
#include "export/device_image.h"

namespace q470 {

// How the image keeps one kind of answer.
enum class Kept {
  Reply,         // one reply
  Numbered,      // a list numbered from 1, every reply as it came (the fuels)
  UntilRefusal,  // a list from index 0 up to the first refusal
  ByIndex,       // by index, refusals left out (the continuation blocks)
  Acknowledged,  // not kept: the image answers "OK", as the device does
};

struct ImageAnswer {
  command::Asks What;
  // The command, or the name of a numbered one. A numbered reply that the
  // file cannot write in its short form is written whole under this name.
  const char* Command;
  const char* Key;  // its key in the image file; null when not kept
  Kept How;
  std::string DeviceImage::*Reply;                 // for Kept::Reply
  std::vector<std::string> DeviceImage::*Replies;  // for the lists
};

// In the order of the image file. The kinds before the records make its
// head: they have all been answered when the first record arrives.
inline constexpr ImageAnswer kImageAnswers[] = {
    {command::Asks::Identification, command::kIdentification, command::kIdentification, Kept::Reply,
     &DeviceImage::Identification, nullptr},
    {command::Asks::Ready, command::kReady, command::kReady, Kept::Reply, &DeviceImage::Ready,
     nullptr},
    {command::Asks::ZivIdent, command::kZivIdent, command::kZivIdent, Kept::Reply,
     &DeviceImage::ZivIdent, nullptr},
    {command::Asks::FuelCount, command::kFuelCount, command::kFuelCount, Kept::Reply,
     &DeviceImage::FuelCount, nullptr},
    {command::Asks::Fuel, command::kFuel, "fuel", Kept::Numbered, nullptr, &DeviceImage::Fuels},
    {command::Asks::AccessCode, command::kAccessCode, nullptr, Kept::Acknowledged, nullptr,
     nullptr},
    {command::Asks::Counts, command::kCounts, command::kCounts, Kept::Reply, &DeviceImage::Counts,
     nullptr},
    {command::Asks::Customer, command::kCustomer, "customer", Kept::UntilRefusal, nullptr,
     &DeviceImage::Customers},
    {command::Asks::Record, command::kRecord, "record", Kept::UntilRefusal, nullptr,
     &DeviceImage::Records},
    {command::Asks::ContinuationBlock, command::kContinuationBlock, "block", Kept::ByIndex, nullptr,
     nullptr},
};

// The row of `what`; null for what the image does not answer.
inline const ImageAnswer* ImageAnswerFor(command::Asks what) {
  for (const ImageAnswer& kind : kImageAnswers)
    if (kind.What == what) return &kind;
  return nullptr;
}

}  // namespace q470
