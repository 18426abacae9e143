#include "send/measurement_backup.h"

#include "base/host.h"
#include "base/scan.h"
#include "device/link.h"
#include "fetch/fetch_job.h"
#include "fetch/image_keeper.h"

namespace q470 {

namespace {

enum class Check { Kept, NotKept, LinkFailed };

// The counts and the last record, compared with the newest image of this
// device. Refused counts are not trusted: the whole reading then shows what
// the device does.
Check NewestImageHoldsAll(DeviceLink& link, ImageKeeper& archive,
                          const std::string& identification) {
  const Answer counts = link.SendRequest(command::kCounts);
  if (!counts.Complete()) return Check::LinkFailed;
  if (counts.IsRefusal()) return Check::NotKept;
  const std::int32_t records = TextToInt(Positions(counts.Text, 1, 5));
  // By its own count the device holds no measurement: nothing to lose.
  if (records <= 0) return Check::Kept;
  DeviceImage image;
  if (!archive.NewestImageOf(identification, image)) return Check::NotKept;
  if (AnswerFromImage(image, command::kCounts).Text != counts.Text) return Check::NotKept;
  const std::string last = command::Record(records - 1);
  const Answer record = link.SendRequest(last);
  if (!record.Complete()) return Check::LinkFailed;
  return AnswerFromImage(image, last).Text == record.Text ? Check::Kept : Check::NotKept;
}

}  // namespace

bool BackUpMeasurements(DeviceLink& link, Host& host, ImageKeeper& archive,
                        const std::string& identification) {
  switch (NewestImageHoldsAll(link, archive, identification)) {
    case Check::Kept: return true;
    case Check::LinkFailed: return false;
    case Check::NotKept: break;
  }
  const std::unique_ptr<ImageRecorder> image = archive.StartImage();
  if (!image) return archive.KeepImage(nullptr);
  if (ReadDeviceImage(link, host, *image) != ReadEnd::Complete) return false;
  return archive.KeepImage(image.get());
}

}  // namespace q470
