// A fetch from the image of an earlier one instead of from the device: the
// same steps get the answers the device gave then, and the ZIV header gets
// that fetch's date, so the file is byte for byte the one that fetch would
// have saved. No port is opened and ZIVID.txt is not written.
#pragma once

#include <string>

#include "base/outcome.h"
#include "export/device_image.h"
#include "export/file_type.h"

namespace q470 {

class Host;

Outcome FetchFromImage(const DeviceImage& image, Host& host, FileType type,
                       const std::string& fileName);

// The same from the image file at `path`: "Lesefehler" and the path when it
// is missing or damaged, and nothing is written then.
Outcome FetchFromImageFile(const std::string& path, Host& host, FileType type,
                           const std::string& fileName);

}  // namespace q470
