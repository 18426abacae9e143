// Each kind of answer a device image holds: the command that asks for it,
// whose row says how the device answers and so how the image keeps it;
// where DeviceImage keeps it; its key in the image file; and whether it is
// part of the file's head or of its body. Filing an answer, answering from
// the image, recording a fetch, and writing and reading the file all go by
// this table, so a new kind of answer is one row here (and a line in
// kt470-sim's own memory reader, which shares no code with the program).
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "device/protocol.h"
#include "export/device_image.h"

namespace q470 {

// Where in the image file a kind of answer goes.
enum class ImagePart {
  Head,  // answered before the first record: a recording keeps it until then
  Body,  // the device's memory, which can be large: a recording writes it as it arrives
};

struct ImageAnswer {
  const command::Command* Asked;
  // Where DeviceImage keeps it, as the command is answered: one reply, a
  // list, or by index. None for an acknowledgement: the image gives "OK",
  // as the device does.
  std::string DeviceImage::*Reply = nullptr;
  std::vector<std::string> DeviceImage::*Replies = nullptr;
  std::map<std::int32_t, std::string> DeviceImage::*ByIndex = nullptr;
  // Its key in the image file; none: the command itself. A numbered reply
  // that the file cannot write under its key is written whole under the
  // command.
  const char* Key = nullptr;
  // A list of the body is written as it arrives, so the fetch asks it whole
  // before any other list of the body; answers by index are put in the
  // order of their indices when the image is complete.
  ImagePart Part = ImagePart::Head;
};

// In the order of the image file: the head, then the body.
inline constexpr ImageAnswer kImageAnswers[] = {
    {.Asked = &command::Identification, .Reply = &DeviceImage::Identification},
    {.Asked = &command::Ready, .Reply = &DeviceImage::Ready},
    {.Asked = &command::ZivIdent, .Reply = &DeviceImage::ZivIdent},
    {.Asked = &command::FuelCount, .Reply = &DeviceImage::FuelCount},
    {.Asked = &command::Fuel, .Replies = &DeviceImage::Fuels, .Key = "fuel"},
    {.Asked = &command::AccessCode},
    {.Asked = &command::Counts, .Reply = &DeviceImage::Counts},
    {.Asked = &command::Customer, .Replies = &DeviceImage::Customers, .Key = "customer"},
    {.Asked = &command::Record,
     .Replies = &DeviceImage::Records,
     .Key = "record",
     .Part = ImagePart::Body},
    {.Asked = &command::ContinuationBlock,
     .ByIndex = &DeviceImage::Blocks,
     .Key = "block",
     .Part = ImagePart::Body},
};

// The row of `what`; null for what the image does not answer.
inline const ImageAnswer* ImageAnswerFor(const command::Command* what) {
  for (const ImageAnswer& row : kImageAnswers)
    if (row.Asked == what) return &row;
  return nullptr;
}

// Its key in the image file.
inline const char* KeyOf(const ImageAnswer& row) {
  return row.Key != nullptr ? row.Key : row.Asked->Name;
}

// Each row keeps its answers where its command's answers fit; only lists
// and answers by index make the body, and all of the head comes first.
constexpr bool RowFitsItsCommand(const ImageAnswer& row) {
  const bool reply = row.Reply != nullptr;
  const bool list = row.Replies != nullptr;
  const bool byIndex = row.ByIndex != nullptr;
  const bool keyed = row.Key != nullptr;
  const bool head = row.Part == ImagePart::Head;
  switch (row.Asked->Answers) {
    case command::Answered::Once: return reply && !list && !byIndex && head;
    case command::Answered::Numbered: return !reply && list && !byIndex && keyed && head;
    case command::Answered::UntilRefusal: return !reply && list && !byIndex && keyed;
    case command::Answered::ByIndex: return !reply && !list && byIndex && keyed;
    case command::Answered::Acknowledged: return !reply && !list && !byIndex && head;
  }
  return false;
}
constexpr bool HeadBeforeBody(const ImageAnswer& a, const ImageAnswer& b) {
  return a.Part == ImagePart::Head && b.Part == ImagePart::Body;
}
static_assert(std::all_of(std::begin(kImageAnswers), std::end(kImageAnswers), RowFitsItsCommand));
static_assert(std::is_sorted(std::begin(kImageAnswers), std::end(kImageAnswers), HeadBeforeBody));

}  // namespace q470
