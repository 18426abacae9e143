/*
 * Files a fetch's answers into a staged image file as they arrive. Head answers collect in head_
 * until the first body answer makes StartBody write them. Body list answers are written at once.
 * Answers kept by index go to a spill file with their offsets. When Complete runs, those spilled
 * answers are sorted by row and index, read back and appended before the checksum.
 */
#include "export/image_recorder.h"

#include <algorithm>
#include <fstream>

#include "base/file_path.h"

namespace q470 {

namespace {

// The row's position in kImageAnswers, so `row` must be an element of that array, as
// ImageAnswerFor returns.
std::uint32_t RowOf(const ImageAnswer& row) {
  return static_cast<std::uint32_t>(&row - std::begin(kImageAnswers));
}

}  // namespace

ImageRecorder::ImageRecorder(const std::string& folder, const std::string& program)
    : file_(std::make_unique<StagedFile>(folder, FileAccess::OwnerOnly)),
      spill_(std::make_unique<StagedFile>(folder, FileAccess::OwnerOnly)),
      writer_([this](std::string_view bytes) { return file_->Write(bytes); }) {
  head_.Program = program;
}

bool ImageRecorder::Ok() const {
  // spill_ is null once Complete has read it back, so it is only asked while present.
  return ok_ && writer_.Ok() && file_->Ok() && (!spill_ || spill_->Ok());
}

std::size_t ImageRecorder::RecordCount() const {
  return listed_[RowOf(*ImageAnswerFor(&command::Record))];
}

// Everything of the head has been answered when the first answer of the
// body arrives.
void ImageRecorder::StartBody() {
  if (bodyStarted_) return;
  bodyStarted_ = true;
  writer_.Head(head_);
}

void ImageRecorder::Take(const std::string& command, const Answer& answer) {
  // Incomplete answers are dropped, and after Complete nothing more is filed because the checksum
  // is already written.
  if (!answer.Complete() || completed_) return;
  const command::Asked asked = command::WhatIsAsked(command);
  const ImageAnswer* row = ImageAnswerFor(asked.What);
  // Rows the table does not know, and all head rows, stay in head_ until StartBody writes it.
  if (row == nullptr || row->Part == ImagePart::Head) {
    TakeAnswer(head_, command, answer);
    return;
  }
  // The body keeps a refusal as the absence of its answer.
  if (answer.IsRefusal()) return;
  switch (asked.What->Answers) {
    // From index 0 up to the first refusal.
    case command::Answered::UntilRefusal: {
      std::size_t& listed = listed_[RowOf(*row)];
      // Only the next index in sequence is written. For example, with 3 records listed, index 3
      // becomes the fourth line, while a repeat of index 1 or a jump to 5 is dropped, so the list
      // has no gaps or duplicates.
      if (asked.Index < 0 || static_cast<std::size_t>(asked.Index) != listed) return;
      StartBody();
      writer_.Entry(*row, answer.Text);
      ++listed;
      return;
    }
    case command::Answered::ByIndex: Spill(RowOf(*row), asked.Index, answer.Text); return;
    // Never in the body.
    case command::Answered::Once:
    case command::Answered::Numbered:
    case command::Answered::Acknowledged: return;
  }
}

// Kept once, however often records name it.
void ImageRecorder::Spill(std::uint32_t row, std::int32_t index, const std::string& reply) {
  // Row in the high 32 bits and index in the low 32, so row 9 index 7 and row 9 index -1 get
  // distinct keys.
  const std::uint64_t key = std::uint64_t{row} << 32 | static_cast<std::uint32_t>(index);
  if (!spilledSeen_.insert(key).second) return;
  StartBody();
  if (!spill_->Write(reply)) ok_ = false;
  // The offset is the spill size before this reply, so replies of 10 and 5 bytes sit at offsets 0
  // and 10.
  spilled_.push_back({row, index, spillBytes_, static_cast<std::uint32_t>(reply.size())});
  spillBytes_ += reply.size();
}

bool ImageRecorder::Complete() {
  if (completed_) return Ok();
  completed_ = true;
  // Runs even when no body answer came, so the head is written exactly once before the checksum.
  StartBody();
  if (!spill_->Close()) ok_ = false;
  if (!Ok()) return false;
  // Row order then ascending index matches the order ImageText gets from its maps, so both writers
  // give the same bytes.
  std::sort(spilled_.begin(), spilled_.end(), [](const Spilled& a, const Spilled& b) {
    return a.row != b.row ? a.row < b.row : a.index < b.index;
  });
  std::ifstream in(FsPath(spill_->TempPath()), std::ios::binary);
  std::string reply;
  for (const Spilled& answer : spilled_) {
    reply.resize(answer.length);
    in.seekg(static_cast<std::streamoff>(answer.offset));
    if (!in.read(reply.data(), answer.length)) return ok_ = false;
    writer_.Entry(kImageAnswers[answer.row], answer.index, reply);
    if (!writer_.Ok()) return false;
  }
  in.close();
  spill_.reset();  // its temporary file goes
  writer_.End();
  return Ok();
}

StagedFile::Named ImageRecorder::Publish(const std::string& path) {
  // A second Publish after NameTaken does not redo Complete: completed_ makes it just return Ok().
  if (!Complete()) return StagedFile::Named::Failed;
  return file_->Publish(path);
}

}  // namespace q470
