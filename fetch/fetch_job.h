// The measurement fetch: fuels, counts, customers and every measurement
// record into the three line lists, `ZIVID.txt`, and the chosen file saved.
#pragma once

#include <functional>
#include <string>

#include "export/fetch_state.h"
#include "export/file_type.h"

namespace q470 {

class DeviceLink;
class Host;

// Where the fetch writes the device's ZIV identification; asked when it is
// written.
using ZividLocation = std::function<std::string()>;

// Fetches into `state` and saves the list of `type` as `fileName` (nothing
// is saved under a blank name). Tells the user through `host`.
void FetchMeasurements(DeviceLink& link, Host& host, FetchState& state, FileType type,
                       const std::string& fileName, const ZividLocation& zividPath);

}  // namespace q470
