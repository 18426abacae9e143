// The one writer of the image file (image_format.h): the head, then the
// entries of the body, then the checksum of everything before it. Each
// line goes to the sink, with its CR LF, as it is written. ImageText runs
// a whole DeviceImage through it, ImageRecorder a fetch's answers as they
// arrive: the two give the same bytes for the same answers by
// construction.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "export/device_image.h"
#include "export/image_answers.h"

namespace q470 {

class ImageWriter {
 public:
  // Takes the bytes of one line; false when they could not be written.
  using Sink = std::function<bool(std::string_view bytes)>;
  explicit ImageWriter(Sink sink) : sink_(std::move(sink)) {}

  // The heading, the time of the fetch, the program, and the answers of
  // every row of the head.
  void Head(const DeviceImage& image);
  // One answer of a list of the body (a record), in the list's order.
  void Entry(const ImageAnswer& row, const std::string& reply);
  // One answer of the body kept by index (a block), in the order of the
  // indices.
  void Entry(const ImageAnswer& row, std::int32_t index, const std::string& reply);
  // The checksum: the image is complete.
  void End();

  // False once the sink failed.
  bool Ok() const { return ok_; }

 private:
  void Line(const std::string& line);

  Sink sink_;
  std::uint32_t crc_ = 0;
  bool ok_ = true;
};

// The file's bytes.
std::string ImageText(const DeviceImage& image);

}  // namespace q470
