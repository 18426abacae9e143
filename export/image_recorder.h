// A fetch's device image written to disk as the answers arrive, so that
// what the archive gathers does not grow in memory with the device: the
// replies before the records are kept (a few dozen lines), every record goes
// to the file at once, and the blocks to a second temporary file, to be put
// in the order of their indices when the image is complete. The file is the
// one SaveImageFile writes for the same answers, byte for byte.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "device/protocol.h"
#include "export/device_image.h"
#include "export/staged_file.h"

namespace q470 {

class ImageRecorder {
 public:
  // Temporary files in `folder` (with its separator), readable by the user
  // alone; `program` is the version text the image names.
  ImageRecorder(const std::string& folder, const std::string& program);

  // Files one complete answer of the fetch, as TakeAnswer does.
  void Take(const std::string& command, const Answer& answer);
  // The time the ZIV header took.
  void SetFetched(const FetchTime& time) { head_.Fetched = time; }

  // The image without its records and blocks.
  const DeviceImage& Head() const { return head_; }
  std::size_t RecordCount() const { return records_; }
  // False once a file could not be made or written.
  bool Ok() const;

  // Completes the image (the first time) and gives it the name `path`
  // unless a file has that name (NameTaken: try another).
  StagedFile::Named Publish(const std::string& path);

 private:
  struct BlockAt {
    std::int32_t index;
    std::uint64_t offset;
    std::uint32_t length;
  };

  void Write(const std::string& line);
  void WriteHead();
  bool Complete();

  DeviceImage head_;
  std::unique_ptr<StagedFile> file_;
  std::unique_ptr<StagedFile> blocks_;
  std::vector<BlockAt> blockIndex_;
  std::unordered_set<std::int32_t> blocksSeen_;
  std::uint64_t blockBytes_ = 0;
  std::uint32_t crc_ = 0;
  std::size_t records_ = 0;
  bool headWritten_ = false;
  bool completed_ = false;
  bool ok_ = true;
};

}  // namespace q470
