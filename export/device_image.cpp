#include "export/device_image.h"

#include "export/image_answers.h"

namespace q470 {

namespace {

const std::string kRefusal = "\\";
const std::string kAcknowledgement = "OK";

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
  const ImageAnswer* kind = ImageAnswerFor(asked.What);
  if (kind == nullptr) return;
  switch (kind->How) {
    case Kept::Reply: image.*kind->Reply = answer.Text; break;
    // A fuel's reply is not tested for a refusal by the fetch: kept as it is.
    case Kept::Numbered: {
      std::vector<std::string>& list = image.*kind->Replies;
      if (asked.Index == static_cast<int>(list.size()) + 1) list.push_back(answer.Text);
      break;
    }
    case Kept::UntilRefusal: Append(image.*kind->Replies, asked.Index, answer); break;
    case Kept::ByIndex:
      if (!answer.IsRefusal()) image.Blocks.emplace(asked.Index, answer.Text);
      break;
    case Kept::Acknowledged: break;
  }
}

Answer AnswerFromImage(const DeviceImage& image, const std::string& command) {
  Answer answer;
  answer.End = AnswerEnd::Complete;
  const command::Asked asked = command::WhatIsAsked(command);
  const ImageAnswer* kind = ImageAnswerFor(asked.What);
  if (kind == nullptr) {
    answer.Text = kRefusal;
    return answer;
  }
  switch (kind->How) {
    case Kept::Reply: answer.Text = image.*kind->Reply; break;
    case Kept::Numbered:
      answer.Text = ItemOr(image.*kind->Replies, asked.Index - 1, kRefusal);
      break;
    case Kept::UntilRefusal:
      answer.Text = ItemOr(image.*kind->Replies, asked.Index, kRefusal);
      break;
    case Kept::ByIndex: {
      const auto block = image.Blocks.find(asked.Index);
      answer.Text = block == image.Blocks.end() ? kRefusal : block->second;
      break;
    }
    case Kept::Acknowledged: answer.Text = kAcknowledgement; break;
  }
  return answer;
}

}  // namespace q470
