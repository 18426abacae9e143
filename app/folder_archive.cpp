/*
 * StartImage makes a fresh archive folder, keeps it in folder_ and returns a recorder that writes
 * there. KeepImage then archives from that same folder, so it must follow the StartImage of the
 * same reading. NewestImageOf reads the first archived image whose identification matches.
 */
#include "app/folder_archive.h"

#include "app/archive.h"
#include "app/user_folders.h"
#include "app/version.h"
#include "export/device_image_file.h"

namespace q470 {

std::unique_ptr<ImageRecorder> FolderArchive::StartImage() {
  folder_ = MakeArchiveFolder();
  // When no folder could be made, no recorder is returned.
  if (folder_.empty()) return nullptr;
  return std::make_unique<ImageRecorder>(folder_, kVersionText);
}

ImageKept FolderArchive::KeepImage(ImageRecorder* image) {
  std::string path;
  if (image == nullptr || !image->Ok() || !ArchiveRecording(folder_, *image, path)) {
    // Without a data folder the message names the one the archive would be in.
    const std::string data = UserDataFolder();
    const std::string tried = (data.empty() ? std::string(kUserDataFolderName) : data) + "archive";
    return {false, path.empty() ? tried : path};
  }
  return {true, std::string()};
}

bool FolderArchive::NewestImageOf(const std::string& identification, DeviceImage& image,
                                  std::string& path) {
  for (const std::string& archived : ArchivedImages(ArchiveFolderPath())) {
    if (ImageIdentification(archived) != identification) continue;
    path = archived;
    // Stops at the first match and sets path even when reading that file fails.
    return ReadImageFile(archived, image) == ImageRead::Ok;
  }
  return false;
}

}  // namespace q470
