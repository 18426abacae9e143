// Where a fetch keeps what the device answered, and where a send finds out
// whether the device's measurements are kept already: the archive.
#pragma once

#include <memory>
#include <string>

#include "export/device_image.h"
#include "export/image_recorder.h"

namespace q470 {

class ImageKeeper {
 public:
  virtual ~ImageKeeper() = default;
  // A recorder for the reading about to start; nullptr when there is
  // nowhere to record (KeepImage then tells the user).
  virtual std::unique_ptr<ImageRecorder> StartImage() = 0;
  // Keeps the image of a reading that went to the end; false (the box
  // shown) when it could not be kept, `image` null among the causes.
  virtual bool KeepImage(ImageRecorder* image) = 0;
  // The newest kept image of the device that names itself `identification`;
  // false when there is none that can be read.
  virtual bool NewestImageOf(const std::string& identification, DeviceImage& image) = 0;
};

}  // namespace q470
