/*
 * Serves one fetch's requests either from the device's newest kept image or from the device.
 * RecordsHeld runs first, once the count is known, and sets how many records the image covers. Ask
 * then returns records below that number, and their blocks, from the image. The check's device
 * answers are kept for Ask to hand out once.
 */
#include "fetch/repeat_reading.h"

#include "fetch/kept_records.h"

namespace q470 {

RepeatReading::RepeatReading(JobLink& link, std::unique_ptr<DeviceImage> image,
                             std::string imagePath)
    : link_(link), image_(std::move(image)), imagePath_(std::move(imagePath)) {}

std::int32_t RepeatReading::RecordsHeld(std::int32_t count) {
  if (!image_) return 0;
  const std::optional<std::int32_t> n = MeasurementCountIn(image_->Counts);
  // No count, a count of zero, or more records than the device now reports: the image is not used.
  if (!n || *n == 0 || *n > count) return 0;
  // Each answer of the check is stored under its command, so a reading that goes on without the
  // image gets it again instead of a second request.
  const Requester checked = [this](const std::string& command) {
    const Answer answer = link_.Ask(command);
    checked_[command] = answer;
    return answer;
  };
  if (ImageHoldsFirstRecords(checked, *image_, *n) != RecordsHeld::Held) return 0;
  // On success the stored answers are not needed again, since those records now come from the
  // image.
  checked_.clear();
  held_ = *n;
  link_.Device().Note("records 0 to " + std::to_string(held_ - 1) + " from " + imagePath_);
  return held_;
}

Answer RepeatReading::Ask(const std::string& command) {
  const command::Asked asked = command::WhatIsAsked(command);
  // Each record request moves the position; the block requests that follow belong to that record.
  if (asked.What == &command::Record) recordAt_ = asked.Index;
  const bool ofAHeldRecord = recordAt_ >= 0 && recordAt_ < held_;
  if (ofAHeldRecord && asked.What == &command::Record) return AnswerFromImage(*image_, command);
  if (ofAHeldRecord && asked.What == &command::ContinuationBlock) {
    // A block the device refused back then is asked again, as a whole
    // reading would ask it.
    const Answer kept = AnswerFromImage(*image_, command);
    // A refused block from the image falls through to the device.
    if (!kept.IsRefusal()) return kept;
  }
  const auto checked = checked_.find(command);
  if (checked != checked_.end()) {
    const Answer answer = checked->second;
    // Removed once given, so a later identical request goes to the device.
    checked_.erase(checked);
    return answer;
  }
  return link_.Ask(command);
}

}  // namespace q470
