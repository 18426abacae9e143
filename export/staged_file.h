// A file written in pieces under a temporary name (".q470-XXXXXXXX.tmp")
// beside where it will end up, and given its real name only once it is
// complete and on disk: nothing half-written ever carries the name, and a
// name that another file has is never taken over. Dropped before that, the
// temporary file is removed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "export/transfer_file.h"
#include "export/transfer_file_system.h"

namespace q470 {

class StagedFile {
 public:
  // Created at once in `folder` (with its separator); Ok() says whether it was.
  StagedFile(const std::string& folder, FileAccess access);
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  // True while the file exists and every write so far went through.
  bool Ok() const { return ok_; }
  bool Write(std::string_view bytes);

  // Flushes and closes the file without naming it, so it can be read by
  // its temporary name; false when the bytes did not all reach the disk.
  bool Close();
  const std::string& TempPath() const { return tempPath_; }

  enum class Named { Done, NameTaken, Failed };
  // Flushes and closes the file (the first time), then gives it the name
  // `target` unless something already has that name: NameTaken leaves it
  // staged for another name.
  Named Publish(const std::string& target);

 private:
  static constexpr std::size_t kPiece = 64 * 1024;
  void WritePending();

  FileAccess access_;
  std::string folder_;
  std::string tempPath_;
  transfer_file::FileId file_ = transfer_file::kNoFile;
  std::optional<RemovedOnTermination> noted_;  // until it has its name
  std::string buffer_;                         // written, not yet handed to the system
  bool ok_ = false;
  bool closed_ = false;
  bool published_ = false;
};

}  // namespace q470
