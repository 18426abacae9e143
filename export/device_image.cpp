/*
 * Maps each command of a fetch to its slot in a DeviceImage through ImageAnswerFor, filing replies
 * in TakeAnswer and serving them back in AnswerFromImage. How a reply is kept or found depends on
 * how the command is answered: one reply, a numbered list from 1, a list from 0 ended by a
 * refusal, a map by index, or a fixed acknowledgement.
 */
#include "export/device_image.h"

#include "export/image_answers.h"

namespace q470 {

namespace {

const std::string kRefusal = "\\";
const std::string kAcknowledgement = "OK";

// Keeps a reply of a list read from index 0 upward; the first refusal ends
// the list.
void Append(std::vector<std::string>& list, int index, const Answer& answer) {
  // An answer whose index is not the next slot is dropped, so a gap stops the list; e.g. with two
  // kept, only index 2 is appended.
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
  // Only complete answers are filed, and commands without a row in the image are ignored.
  if (!answer.Complete()) return;
  const command::Asked asked = command::WhatIsAsked(command);
  const ImageAnswer* row = ImageAnswerFor(asked.What);
  if (row == nullptr) return;
  switch (asked.What->Answers) {
    case command::Answered::Once: image.*row->Reply = answer.Text; break;
    // A fuel's reply is not tested for a refusal by the fetch: kept as it is.
    case command::Answered::Numbered: {
      std::vector<std::string>& list = image.*row->Replies;
      // Numbered lists start at 1: index 3 is kept only while two are held.
      if (asked.Index == static_cast<int>(list.size()) + 1) list.push_back(answer.Text);
      break;
    }
    case command::Answered::UntilRefusal: Append(image.*row->Replies, asked.Index, answer); break;
    case command::Answered::ByIndex:
      if (!answer.IsRefusal()) (image.*row->ByIndex).emplace(asked.Index, answer.Text);
      break;
    case command::Answered::Acknowledged: break;
  }
}

Answer AnswerFromImage(const DeviceImage& image, const std::string& command) {
  Answer answer;
  answer.End = AnswerEnd::Complete;
  const command::Asked asked = command::WhatIsAsked(command);
  const ImageAnswer* row = ImageAnswerFor(asked.What);
  if (row == nullptr) {
    answer.Text = kRefusal;
    return answer;
  }
  switch (asked.What->Answers) {
    case command::Answered::Once: answer.Text = image.*row->Reply; break;
    case command::Answered::Numbered:
      // Numbered indexes are 1-based, so index 1 reads slot 0.
      answer.Text = ItemOr(image.*row->Replies, asked.Index - 1, kRefusal);
      break;
    case command::Answered::UntilRefusal:
      answer.Text = ItemOr(image.*row->Replies, asked.Index, kRefusal);
      break;
    case command::Answered::ByIndex: {
      const std::map<std::int32_t, std::string>& byIndex = image.*row->ByIndex;
      const auto found = byIndex.find(asked.Index);
      answer.Text = found == byIndex.end() ? kRefusal : found->second;
      break;
    }
    case command::Answered::Acknowledged: answer.Text = kAcknowledgement; break;
  }
  return answer;
}

}  // namespace q470
