#include "export/device_image.h"

namespace q470 {

namespace {

const std::string kRefusal = "\\";

// Keeps a reply of a list read from index 0 upward; the first refusal ends
// the list.
void Append(std::vector<std::string>& list, int index, const Answer& answer) {
  if (answer.IsRefusal() || index < 0 || static_cast<std::size_t>(index) != list.size()) return;
  list.push_back(answer.Text);
}

const std::string& ItemOr(const std::vector<std::string>& list, int index,
                          const std::string& none) {
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return none;
  return list[static_cast<std::size_t>(index)];
}

}  // namespace

void TakeAnswer(DeviceImage& image, const std::string& command, const Answer& answer) {
  if (!answer.Complete()) return;
  const command::Asked asked = command::WhatIsAsked(command);
  switch (asked.What) {
    case command::Asks::Identification: image.Identification = answer.Text; break;
    case command::Asks::Ready: image.Ready = answer.Text; break;
    case command::Asks::ZivIdent: image.ZivIdent = answer.Text; break;
    case command::Asks::FuelCount: image.FuelCount = answer.Text; break;
    case command::Asks::Counts: image.Counts = answer.Text; break;
    // A fuel's reply is not tested for a refusal by the fetch: kept as it is.
    case command::Asks::Fuel:
      if (asked.Index == static_cast<int>(image.Fuels.size()) + 1)
        image.Fuels.push_back(answer.Text);
      break;
    case command::Asks::Customer: Append(image.Customers, asked.Index, answer); break;
    case command::Asks::Record: Append(image.Records, asked.Index, answer); break;
    case command::Asks::ContinuationBlock:
      if (!answer.IsRefusal()) image.Blocks.emplace(asked.Index, answer.Text);
      break;
    case command::Asks::AccessCode:
    case command::Asks::Other: break;
  }
}

Answer AnswerFromImage(const DeviceImage& image, const std::string& command) {
  Answer answer;
  answer.End = AnswerEnd::Complete;
  const command::Asked asked = command::WhatIsAsked(command);
  switch (asked.What) {
    case command::Asks::Identification: answer.Text = image.Identification; break;
    case command::Asks::Ready: answer.Text = image.Ready; break;
    case command::Asks::ZivIdent: answer.Text = image.ZivIdent; break;
    case command::Asks::FuelCount: answer.Text = image.FuelCount; break;
    case command::Asks::Counts: answer.Text = image.Counts; break;
    case command::Asks::AccessCode: answer.Text = "OK"; break;
    case command::Asks::Fuel: answer.Text = ItemOr(image.Fuels, asked.Index - 1, kRefusal); break;
    case command::Asks::Customer:
      answer.Text = ItemOr(image.Customers, asked.Index, kRefusal);
      break;
    case command::Asks::Record: answer.Text = ItemOr(image.Records, asked.Index, kRefusal); break;
    case command::Asks::ContinuationBlock: {
      const auto block = image.Blocks.find(asked.Index);
      answer.Text = block == image.Blocks.end() ? kRefusal : block->second;
      break;
    }
    case command::Asks::Other: answer.Text = kRefusal; break;
  }
  return answer;
}

}  // namespace q470
