// Whether an archived image already holds a device's measurement records.
// Records are only ever added between two deletes, so an image that holds
// a real answer for each of the first n records, and whose first and n-th
// record are the device's own byte for byte, holds all n of them. The send
// asks this before it deletes; a repeat fetch may take those n from the
// image.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "export/device_image.h"
#include "export/record_writer.h"

namespace q470 {

// The number of measurement records in an "R301" reply: its first five
// characters, all digits. None for anything else (blanks, a sign, letters,
// a reply too short): such a count is not believed.
std::optional<std::int32_t> MeasurementCountIn(const std::string& countsReply);

enum class RecordsHeld { Held, NotHeld, LinkFailed };

// Whether `image` holds the device's records 0 to n - 1: a real answer for
// each index, and the device's records 0 and n - 1 (asked through
// `device`, at most two requests) equal to the image's. A refusal equals
// nothing. Nothing is asked when the image holds fewer than n records.
RecordsHeld ImageHoldsFirstRecords(const Requester& device, const DeviceImage& image,
                                   std::int32_t n);

}  // namespace q470
