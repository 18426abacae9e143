// The measurement fetch: fuels, counts, customers and every measurement
// record into the three line lists, `ZIVID.txt`, and the chosen file saved.
#pragma once

#include <functional>
#include <string>

#include "export/device_image.h"
#include "export/fetch_state.h"
#include "export/file_type.h"

namespace q470 {

class DeviceLink;
class Host;

// Where the fetch writes the device's ZIV identification; asked when it is
// written.
using ZividLocation = std::function<std::string()>;

// Given the image of a fetch that read the device to the end, before the
// file is saved; tells the user itself when it cannot keep it.
using ImageKeeper = std::function<void(DeviceImage& image)>;

// Fetches into `state` and saves the list of `type` as `fileName` (nothing
// is saved under a blank name). Tells the user through `host`.
void FetchMeasurements(DeviceLink& link, Host& host, FetchState& state, FileType type,
                       const std::string& fileName, const ZividLocation& zividPath,
                       const ImageKeeper& keepImage = nullptr);

}  // namespace q470
