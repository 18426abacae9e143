// A fetch's device image written to disk as the answers arrive, so that
// what the archive gathers does not grow in memory with the device: the
// answers of the image's head are kept (a few dozen lines), each answer of
// a list of its body (the records) goes to the file at once, and those kept
// by index (the blocks) to a second temporary file, to be put in the order
// of their indices when the image is complete. Which answer goes where is
// its row's in kImageAnswers; the file is written by ImageWriter, as
// ImageText's is.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "device/protocol.h"
#include "export/device_image.h"
#include "export/image_answers.h"
#include "export/image_writer.h"
#include "export/staged_file.h"

namespace q470 {

class ImageRecorder {
 public:
  // Temporary files in `folder` (with its separator), readable by the user
  // alone; `program` is the version text the image names.
  ImageRecorder(const std::string& folder, const std::string& program);
  // The writer writes to this recorder's file.
  ImageRecorder(const ImageRecorder&) = delete;
  ImageRecorder& operator=(const ImageRecorder&) = delete;

  // Files one complete answer of the fetch, as TakeAnswer does.
  void Take(const std::string& command, const Answer& answer);
  // The time the ZIV header took.
  void SetFetched(const FetchTime& time) { head_.Fetched = time; }

  // The image without its body.
  const DeviceImage& Head() const { return head_; }
  std::size_t RecordCount() const;
  // False once a file could not be made or written.
  bool Ok() const;

  // Completes the image (the first time) and gives it the name `path`
  // unless a file has that name (NameTaken: try another).
  StagedFile::Named Publish(const std::string& path);

 private:
  // An answer kept by index, in the spill file until the image is complete.
  struct Spilled {
    std::uint32_t row;  // in kImageAnswers
    std::int32_t index;
    std::uint64_t offset;
    std::uint32_t length;
  };

  void StartBody();
  void Spill(std::uint32_t row, std::int32_t index, const std::string& reply);
  bool Complete();

  DeviceImage head_;
  std::unique_ptr<StagedFile> file_;
  std::unique_ptr<StagedFile> spill_;
  ImageWriter writer_;
  // Per row: the answers of a list of the body written so far.
  std::array<std::size_t, std::size(kImageAnswers)> listed_{};
  std::vector<Spilled> spilled_;
  std::unordered_set<std::uint64_t> spilledSeen_;  // row and index
  std::uint64_t spillBytes_ = 0;
  bool bodyStarted_ = false;
  bool completed_ = false;
  bool ok_ = true;
};

}  // namespace q470
