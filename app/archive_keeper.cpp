#include "app/archive_keeper.h"

#include <fstream>

#include "app/archive.h"
#include "app/user_folders.h"
#include "app/version.h"
#include "base/file_path.h"
#include "device/protocol.h"
#include "export/device_image_file.h"

namespace q470 {

namespace {

// The identification an image names, from its first lines, so that finding
// a device's newest image does not read every image whole. Images write it
// as "R004 TEXT" (or "R004.hex HEX", which a device's identification with a
// line break in it would need: such an image is simply not found here).
std::string IdentificationIn(const std::string& path) {
  std::ifstream in(FsPath(path), std::ios::binary);
  const std::string key = command::Identification() + " ";
  std::string line;
  for (int i = 0; i < 8 && std::getline(in, line); ++i) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind(key, 0) == 0) return line.substr(key.size());
  }
  return std::string();
}

}  // namespace

std::unique_ptr<ImageRecorder> ArchiveKeeper::StartImage() {
  folder_ = ArchiveFolder();
  if (folder_.empty()) return nullptr;
  return std::make_unique<ImageRecorder>(folder_, kVersionText);
}

ImageKept ArchiveKeeper::KeepImage(ImageRecorder* image) {
  std::string path;
  if (image == nullptr || !image->Ok() || !ArchiveRecording(folder_, *image, path)) {
    // Without a data folder the message names the one the archive would be in.
    const std::string data = UserDataFolder();
    const std::string tried = (data.empty() ? std::string(kUserDataFolderName) : data) + "archive";
    return {false, path.empty() ? tried : path};
  }
  return {true, std::string()};
}

bool ArchiveKeeper::NewestImageOf(const std::string& identification, DeviceImage& image) {
  for (const std::string& path : ArchivedImages(ArchiveFolderPath())) {
    if (IdentificationIn(path) != identification) continue;
    return ReadImageFile(path, image) == ImageRead::Ok;
  }
  return false;
}

}  // namespace q470
