#include "send/measurement_backup.h"

#include <optional>

#include "base/outcome.h"
#include "device/link.h"
#include "fetch/fetch_job.h"
#include "fetch/image_archive.h"
#include "fetch/job_link.h"
#include "fetch/kept_records.h"
#include "fetch/stored_data.h"

namespace q470 {

namespace {

enum class Check { Kept, NotKept, LinkFailed, CountsRefused };

// Whether the device's measurements are kept already, at the cost of a few
// requests: by the newest image of this device when it holds every record
// the device counts, or because the device holds none.
Check DeviceKept(JobLink& link, ImageArchive& archive, const std::string& identification) {
  const std::size_t unaskedBefore = link.Device().UnaskedBytes();
  const Answer counts = link.Ask(command::Counts());
  if (!counts.Complete()) return Check::LinkFailed;
  if (counts.IsRefusal()) return Check::CountsRefused;
  // A count that is not a number is not believed: the whole reading shows
  // what the device holds.
  const std::optional<std::int32_t> records = MeasurementCountIn(counts.Text);
  if (!records) return Check::NotKept;

  Check check = Check::NotKept;
  if (*records == 0) {
    // "None" is believed only when the first record is refused as well.
    const Answer first = link.Ask(command::Record(0));
    if (!first.Complete()) return Check::LinkFailed;
    check = first.IsRefusal() ? Check::Kept : Check::NotKept;
  } else {
    DeviceImage image;
    std::string path;
    if (!archive.NewestImageOf(identification, image, path) || image.Counts != counts.Text) {
      return Check::NotKept;
    }
    switch (ImageHoldsFirstRecords(link.Requests(), image, *records)) {
      case RecordsHeld::Held: check = Check::Kept; break;
      case RecordsHeld::NotHeld: break;
      case RecordsHeld::LinkFailed: return Check::LinkFailed;
    }
  }
  // A line nobody asked for may have shifted every reply after it by one
  // request: nothing read since is believed.
  if (link.Device().UnaskedBytes() != unaskedBefore) return Check::NotKept;
  return check;
}

// Reads the whole device into a new image and keeps it. True only when the
// image holds every record the device counts and every reply answered its
// own request; what was read is kept even when not.
bool ReadAndKeepWholeDevice(JobLink& link, Host& host, FirstFailure& failure,
                            ImageArchive& archive) {
  const std::unique_ptr<ImageRecorder> image = archive.StartImage();
  const std::size_t unaskedBefore = link.Device().UnaskedBytes();
  // Without a recorder nothing is read: KeepImage says where the image
  // would have been.
  if (image && !ReportReadEnd(failure, ReadDeviceImage(link, host, *image))) return false;
  if (!KeepImageOrSay(archive, image.get(), failure)) return false;
  const std::optional<std::int32_t> counted = MeasurementCountIn(image->Head().Counts);
  const bool everyRecord = counted && image->RecordCount() >= static_cast<std::size_t>(*counted);
  if (!everyRecord || link.Device().UnaskedBytes() != unaskedBefore) {
    failure.ShowError(kReadingRefused, ExitStatus::DeviceRefused);
    return false;
  }
  return true;
}

}  // namespace

bool BackUpMeasurements(JobLink& link, Host& host, FirstFailure& failure, ImageArchive& archive,
                        const std::string& identification) {
  switch (DeviceKept(link, archive, identification)) {
    case Check::Kept: return true;
    case Check::LinkFailed: return false;
    case Check::CountsRefused:
      failure.ShowError(kReadingRefused, ExitStatus::DeviceRefused);
      return false;
    case Check::NotKept: break;
  }
  return ReadAndKeepWholeDevice(link, host, failure, archive);
}

}  // namespace q470
