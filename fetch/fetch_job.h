// The measurement fetch: fuels, counts, customers and every measurement
// record into the lines of the chosen file type, `ZIVID.txt`, and the file
// saved.
#pragma once

#include <functional>
#include <string>

#include "base/outcome.h"
#include "export/device_image.h"
#include "export/file_type.h"
#include "fetch/image_archive.h"
#include "fetch/job_link.h"
#include "fetch/stored_data.h"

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

// Whether a fetch with an archive may take the records that the device's
// newest image holds from that image (fetch/repeat_reading.h).
enum class FetchReading { MayRepeat, Whole };

// Fetches and saves the lines of `type` as `fileName` (nothing is saved
// under a blank name), telling the user through `host` on the way. With an
// archive, what the device answers is recorded as it arrives and kept before
// the file is saved. Returns how the fetch ended.
Outcome FetchMeasurements(DeviceLink& link, Host& host, FileType type, const std::string& fileName,
                          const ZividLocation& zividPath, ImageArchive* archive = nullptr,
                          FetchReading reading = FetchReading::MayRepeat);

// Reads the whole device on an open link into `image`, as a fetch reads it
// but without a file: the opening exchange, the ZIV identification, fuels,
// customers and every record up to the first the device refuses (past its
// count, if it answers there), with the fetch's progress in the status line.
// The reading's end; the box of a failed request has been shown, the words
// for any other end are the caller's.
ReadEnd ReadDeviceImage(JobLink& link, Host& host, ImageRecorder& image);

}  // namespace q470
