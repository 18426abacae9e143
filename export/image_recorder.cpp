#include "export/image_recorder.h"

#include <algorithm>
#include <fstream>

#include "base/file_path.h"
#include "export/device_image_file.h"

namespace q470 {

ImageRecorder::ImageRecorder(const std::string& folder, const std::string& program)
    : file_(std::make_unique<StagedFile>(folder, FileAccess::OwnerOnly)),
      blocks_(std::make_unique<StagedFile>(folder, FileAccess::OwnerOnly)) {
  head_.Program = program;
}

bool ImageRecorder::Ok() const { return ok_ && file_->Ok() && (!blocks_ || blocks_->Ok()); }

void ImageRecorder::Write(const std::string& line) {
  const std::string bytes = line + "\r\n";
  crc_ = Crc32(crc_, bytes);
  if (!file_->Write(bytes)) ok_ = false;
}

// Everything that comes before the records has been answered when the
// first record or block arrives.
void ImageRecorder::WriteHead() {
  if (headWritten_) return;
  headWritten_ = true;
  for (const std::string& line : ImageHeadLines(head_)) Write(line);
}

void ImageRecorder::Take(const std::string& command, const Answer& answer) {
  if (!answer.Complete() || completed_) return;
  const command::Asked asked = command::WhatIsAsked(command);
  switch (asked.What == nullptr ? command::Answered::Once : asked.What->Answers) {
    // Records are read from index 0 up to the first refusal.
    case command::Answered::UntilRefusal:
      if (asked.What != &command::Record) break;
      if (answer.IsRefusal() || asked.Index < 0 ||
          static_cast<std::size_t>(asked.Index) != records_) {
        return;
      }
      WriteHead();
      Write(RecordEntry(answer.Text));
      ++records_;
      return;
    // Kept once, however often records name it; placed in order at the end.
    case command::Answered::ByIndex: {
      if (answer.IsRefusal()) return;
      if (!blocksSeen_.insert(asked.Index).second) return;
      WriteHead();
      const std::string bytes = BlockEntry(asked.Index, answer.Text) + "\r\n";
      if (!blocks_->Write(bytes)) ok_ = false;
      blockIndex_.push_back({asked.Index, blockBytes_, static_cast<std::uint32_t>(bytes.size())});
      blockBytes_ += bytes.size();
      return;
    }
    default: break;
  }
  TakeAnswer(head_, command, answer);
}

bool ImageRecorder::Complete() {
  if (completed_) return Ok();
  completed_ = true;
  WriteHead();
  if (!blocks_->Close()) ok_ = false;
  if (!Ok()) return false;
  std::sort(blockIndex_.begin(), blockIndex_.end(),
            [](const BlockAt& a, const BlockAt& b) { return a.index < b.index; });
  std::ifstream spilled(FsPath(blocks_->TempPath()), std::ios::binary);
  std::string bytes;
  for (const BlockAt& block : blockIndex_) {
    bytes.resize(block.length);
    spilled.seekg(static_cast<std::streamoff>(block.offset));
    if (!spilled.read(bytes.data(), block.length)) return ok_ = false;
    crc_ = Crc32(crc_, bytes);
    if (!file_->Write(bytes)) return ok_ = false;
  }
  spilled.close();
  blocks_.reset();  // its temporary file goes
  if (!file_->Write(ChecksumEntry(crc_) + "\r\n")) ok_ = false;
  return ok_;
}

StagedFile::Named ImageRecorder::Publish(const std::string& path) {
  if (!Complete()) return StagedFile::Named::Failed;
  return file_->Publish(path);
}

}  // namespace q470
