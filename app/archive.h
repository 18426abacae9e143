// The archive of fetches: the image of every fetch that read the device to
// the end, in "archive" in the per-user data folder, readable by the user
// alone. The newest images are kept; older ones are deleted only after a
// new one has been written.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/outcome.h"
#include "export/device_image.h"
#include "export/image_recorder.h"
#include "export/file_type.h"

namespace q470 {

class Host;

constexpr std::size_t kImagesKept = 200;

// "<data folder>/archive/" (with its separator), for reading: nothing is
// made; empty without a data folder.
std::string ArchiveFolderPath();
// The same folder for writing: made the user's alone when missing, and
// cleared of temporary files a killed program left; empty when it cannot
// be made.
std::string MakeArchiveFolder();

// The fetch's date and time, then the ZIV identification as far as it is
// letters and digits, so names sort by time: "20240517-140322-ZIV4711.kt470.txt".
std::string ImageFileName(const DeviceImage& image);

// The archive's images in `folder` (other files are not), newest written
// first.
std::vector<std::string> ArchivedImages(const std::string& folder);

// Gives the image recorded as a fetch went, in `folder` already, a name no
// other file has (`path`), then deletes the oldest images beyond `keep`,
// never the one just written. False when it could not be written; nothing
// is deleted then.
bool ArchiveRecording(const std::string& folder, ImageRecorder& image, std::string& path,
                      std::size_t keep = kImagesKept);

// One archived image as the list shows it.
struct ArchiveEntry {
  std::string Path;
  bool Readable = false;  // false: missing or damaged, nothing else is known
  FetchTime Fetched;
  std::string Identification;
  std::size_t Records = 0;
  std::size_t Customers = 0;
};
std::vector<ArchiveEntry> ListArchive(const std::string& folder);

// Makes the transfer file of `type` from an archived image (`image` a path,
// or "latest" for the newest in `folder`) as the fetch would have made it
// that day: the path is resolved here, the image read and fetched from by
// FetchFromImageFile (fetch/image_fetch.h). "Lesefehler" and the name when
// the image is missing or damaged; nothing is written then.
Outcome FetchFromArchive(Host& host, const std::string& folder, const std::string& image,
                         FileType type, const std::string& fileName);

}  // namespace q470
