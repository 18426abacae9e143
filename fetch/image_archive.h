// The archive as the jobs see it: where a fetch keeps what the device
// answered, and where a send finds out whether the device's measurements
// are kept already. The application's is a folder (app/folder_archive.h).
#pragma once

#include <memory>
#include <string>

#include "base/outcome.h"
#include "export/device_image.h"
#include "export/image_recorder.h"

namespace q470 {

// Whether an image was kept, and if not, the path that could not be
// written (the box's "Schreibfehler <path>").
struct ImageKept {
  bool Kept = false;
  std::string NotWritten;
};

class ImageArchive {
 public:
  virtual ~ImageArchive() = default;
  // A recorder for the reading about to start; nullptr when there is
  // nowhere to record (KeepImage then says where it would have been).
  virtual std::unique_ptr<ImageRecorder> StartImage() = 0;
  // Keeps the image of a reading that went to the end; `image` null (no
  // recorder could be started) is a failure too.
  virtual ImageKept KeepImage(ImageRecorder* image) = 0;
  // The newest kept image of the device that names itself `identification`,
  // and where it is; false when there is none, or it cannot be read.
  virtual bool NewestImageOf(const std::string& identification, DeviceImage& image,
                             std::string& path) = 0;
};

// Keeps the image of a reading that went to the end; when it cannot be
// kept, the job's "Schreibfehler <path>" box. True when it was kept.
inline bool KeepImageOrSay(ImageArchive& archive, ImageRecorder* image, FirstFailure& failure) {
  const ImageKept kept = archive.KeepImage(image);
  if (!kept.Kept) failure.ShowError("Schreibfehler " + kept.NotWritten, ExitStatus::FileError);
  return kept.Kept;
}

}  // namespace q470
