// What both lists of the archive show of an image, written once for the
// CLI's --archive-list and the window's dialog: the device's text made safe
// to show, and the time of a damaged image, which its name still tells.
#pragma once

#include <optional>
#include <string>

#include "export/device_image.h"

namespace q470 {

// A device text (code page 1252) to show: UTF-8, with control characters,
// tabs among them, shown as "?" so that no byte of the device can steer a
// terminal, split a line or a list's row.
std::string ShownDeviceText(const std::string& deviceText);

// The fetch's time from an image's name ("…/20240517-140322-ZIV4711.kt470.txt"),
// which the archive gives every image; nothing for a name it did not give.
std::optional<FetchTime> FetchTimeOfImageName(const std::string& path);

}  // namespace q470
