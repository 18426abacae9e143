// The archive as the jobs see it: a recorder for each reading of the
// device, its image kept under a name of its own, and the newest image of
// a device for the send's check before it deletes.
#pragma once

#include <memory>
#include <string>

#include "fetch/image_keeper.h"

namespace q470 {

class Host;

class ArchiveKeeper : public ImageKeeper {
 public:
  explicit ArchiveKeeper(Host& host) : host_(host) {}

  std::unique_ptr<ImageRecorder> StartImage() override;
  bool KeepImage(ImageRecorder* image) override;
  bool NewestImageOf(const std::string& identification, DeviceImage& image) override;

 private:
  Host& host_;
  std::string folder_;  // of the reading under way
};

}  // namespace q470
