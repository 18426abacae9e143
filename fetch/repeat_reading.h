// A repeat fetch reads only what is new. Records are only ever added
// between two deletes, so once the device's first and n-th record are
// those of its newest archived image, which holds n real records, records
// 0 to n - 1 and their continuation blocks are taken from that image and
// only the rest is asked of the device. Everything else of a fetch (the
// identification, fuels, counts, customers) is asked as always, and the
// file and the new image are those a whole reading would make.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "export/device_image.h"
#include "fetch/job_link.h"

namespace q470 {

class RepeatReading {
 public:
  // `image`: the newest archived image of the device; none reads the
  // whole device.
  RepeatReading(JobLink& link, std::unique_ptr<DeviceImage> image, std::string imagePath);

  // Before the records, with the device's count: how many of its first
  // records the image holds, checked against the device (0: none, every
  // record is read from the device). Asks at most two records.
  std::int32_t RecordsHeld(std::int32_t count);
  // The answer to `command`: from the image for the records it holds and
  // the blocks they name that it holds, from the device otherwise (the
  // check's answers given once more, so a mismatch asks nothing twice).
  Answer Ask(const std::string& command);

 private:
  JobLink& link_;
  std::unique_ptr<DeviceImage> image_;
  std::string imagePath_;
  std::int32_t held_ = 0;
  std::int32_t recordAt_ = -1;  // the record being read, whose blocks follow it
  std::map<std::string, Answer> checked_;
};

}  // namespace q470
