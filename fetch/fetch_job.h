// The measurement fetch: fuels, counts, customers and every measurement
// record into the three line lists, `ZIVID.txt`, and the chosen file saved.
#pragma once

#include <functional>
#include <string>

#include "export/device_image.h"
#include "fetch/image_keeper.h"
#include "fetch/stored_data.h"
#include "export/fetch_state.h"
#include "export/file_type.h"

namespace q470 {

class DeviceLink;
class Host;

// Where the fetch writes the device's ZIV identification, asked when it is
// written: its path, or none when there is no folder for it, and the name
// that messages give it.
struct ZividPlace {
  std::string Path;
  std::string Name;
};
using ZividLocation = std::function<ZividPlace()>;

// Fetches into `state` and saves the list of `type` as `fileName` (nothing
// is saved under a blank name). Tells the user through `host`. With a
// keeper, what the device answers is recorded as it arrives and kept before
// the file is saved.
void FetchMeasurements(DeviceLink& link, Host& host, FetchState& state, FileType type,
                       const std::string& fileName, const ZividLocation& zividPath,
                       ImageKeeper* keeper = nullptr);

// Reads the whole device on an open link into `image`, as a fetch reads it
// but without a file: the opening exchange, the ZIV identification, fuels,
// customers and every record, with the fetch's progress in the status line.
// The reading's end; the box of a failure has been shown.
ReadEnd ReadDeviceImage(DeviceLink& link, Host& host, ImageRecorder& image);

}  // namespace q470
