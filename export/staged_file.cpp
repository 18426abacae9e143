#include "export/staged_file.h"

#include <random>

namespace q470 {

namespace transfer_file {

FileId CreateUniqueFile(const std::string& folder, FileAccess access, std::string& tempPath,
                        std::optional<RemovedOnTermination>& noted) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device entropy;
  std::minstd_rand pick(entropy());
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = kTempPrefix;
    for (int i = 0; i < 8; ++i) name += kLetters[pick() % (sizeof kLetters - 1)];
    tempPath = folder + name + kTempSuffix;
    noted.emplace(tempPath);
    FileId file = kNoFile;
    const Created created = CreateNew(tempPath, access, file);
    if (created == Created::Ok) return file;
    noted.reset();
    if (created == Created::Failed) break;
  }
  return kNoFile;
}

}  // namespace transfer_file

StagedFile::StagedFile(const std::string& folder, FileAccess access)
    : access_(access), folder_(folder) {
  file_ = transfer_file::CreateUniqueFile(folder, access, tempPath_, noted_);
  ok_ = file_ != transfer_file::kNoFile;
}

StagedFile::~StagedFile() {
  if (file_ != transfer_file::kNoFile && !closed_) transfer_file::CloseFile(file_);
  if (file_ != transfer_file::kNoFile && !published_) transfer_file::RemoveFile(tempPath_);
}

// Gathered into pieces of 64 KiB: an image arrives a line at a time, and a
// system call for every line would cost more than the rest of the fetch.
bool StagedFile::Write(std::string_view bytes) {
  if (!ok_ || closed_) return false;
  buffer_.append(bytes);
  if (buffer_.size() >= kPiece) WritePending();
  return ok_;
}

void StagedFile::WritePending() {
  if (ok_ && !buffer_.empty()) ok_ = transfer_file::WriteAll(file_, buffer_.data(), buffer_.size());
  buffer_.clear();
}

bool StagedFile::Close() {
  if (!ok_ || closed_) return ok_;
  WritePending();
  // The name it gets replaces no file: it gets what a new file gets.
  ok_ = transfer_file::GiveTargetsAccess(file_, tempPath_, tempPath_, access_,
                                         transfer_file::TargetFound{}) &&
        transfer_file::FlushToDisk(file_);
  closed_ = true;
  if (!transfer_file::CloseFile(file_)) ok_ = false;
  return ok_;
}

StagedFile::Named StagedFile::Publish(const std::string& target) {
  if (published_ || !Close()) return Named::Failed;
  switch (transfer_file::NameNew(tempPath_, target)) {
    case transfer_file::Created::Ok:
      published_ = true;
      noted_.reset();  // the name is the image's now
      transfer_file::SyncFolder(folder_);
      return Named::Done;
    case transfer_file::Created::NameTaken: return Named::NameTaken;
    case transfer_file::Created::Failed: break;
  }
  return Named::Failed;
}

}  // namespace q470
