// The reader of the image file (image_format.h), which ImageWriter writes.
#pragma once

#include <string>

#include "export/device_image.h"
#include "export/image_format.h"

namespace q470 {

// False when `bytes` are not a whole, unchanged image.
bool ParseImage(const std::string& bytes, DeviceImage& image);

enum class ImageRead { Ok, NotFound, Damaged };
ImageRead ReadImageFile(const std::string& path, DeviceImage& image);

// The device identification the image at `path` names, read from its first
// lines only, so that finding a device's newest image does not read every
// image whole; empty when those lines name none. The image is not checked:
// ReadImageFile reads the one chosen.
std::string ImageIdentification(const std::string& path);

}  // namespace q470
