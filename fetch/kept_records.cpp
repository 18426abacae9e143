/*
 * Parses the record count of an "R301" reply and checks whether a kept image holds a device's
 * first records, comparing the image with the device using at most two record requests.
 */
#include "fetch/kept_records.h"

namespace q470 {

namespace {

constexpr std::size_t kCountDigits = 5;

// A reply that starts with a backslash is a refusal.
bool IsRefusalText(const std::string& text) { return !text.empty() && text.front() == '\\'; }

}  // namespace

std::optional<std::int32_t> MeasurementCountIn(const std::string& countsReply) {
  // "00042" and anything after it give 42; " 0042" or "0004" give none.
  if (countsReply.size() < kCountDigits) return std::nullopt;
  std::int32_t count = 0;
  for (std::size_t i = 0; i < kCountDigits; ++i) {
    const char c = countsReply[i];
    if (c < '0' || c > '9') return std::nullopt;
    count = count * 10 + (c - '0');
  }
  return count;
}

RecordsHeld ImageHoldsFirstRecords(const Requester& device, const DeviceImage& image,
                                   std::int32_t n) {
  // A negative n, or an image with too few records, fails without asking the device.
  if (n < 0 || image.Records.size() < static_cast<std::size_t>(n)) return RecordsHeld::NotHeld;
  for (std::int32_t i = 0; i < n; ++i) {
    // A refusal kept in the image stands for a missing record, so that image cannot hold all n.
    if (IsRefusalText(image.Records[static_cast<std::size_t>(i)])) return RecordsHeld::NotHeld;
  }
  // Zero records are held by any image, and the device is not asked.
  if (n == 0) return RecordsHeld::Held;
  const auto sameOnDevice = [&](std::int32_t index) {
    const Answer record = device(command::Record(index));
    if (!record.Complete()) return RecordsHeld::LinkFailed;
    if (record.IsRefusal() || record.Text != image.Records[static_cast<std::size_t>(index)]) {
      return RecordsHeld::NotHeld;
    }
    return RecordsHeld::Held;
  };
  // The first record shows a device emptied and filled again, the last one
  // a record added or changed at the end.
  const RecordsHeld first = sameOnDevice(0);
  // With n == 1 the first and last records are the same one, so it is asked only once.
  if (first != RecordsHeld::Held || n == 1) return first;
  return sameOnDevice(n - 1);
}

}  // namespace q470
