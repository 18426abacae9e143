// The archive as a folder of image files (app/archive.h), as the jobs see
// it: a recorder for each reading of the device, its image kept under a
// name of its own, and the newest image of a device for the send's check
// before it deletes.
#pragma once

#include <memory>
#include <string>

#include "fetch/image_archive.h"

namespace q470 {

class FolderArchive : public ImageArchive {
 public:
  std::unique_ptr<ImageRecorder> StartImage() override;
  ImageKept KeepImage(ImageRecorder* image) override;
  bool NewestImageOf(const std::string& identification, DeviceImage& image,
                     std::string& path) override;

 private:
  std::string folder_;  // of the reading under way
};

}  // namespace q470
