// Any bytes as an archived image, read as they are and again with a correct
// checksum line after them (so the fuzzer gets past the checksum to the
// lines): an image that reads must write a file that reads back to the same
// image, and a fetch from it must run to its end without a fault.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/host.h"
#include "export/device_image_file.h"
#include "export/image_writer.h"
#include "fetch/image_fetch.h"

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
  }
}

class SilentHost : public q470::Host {
 public:
  void SetStatus(const std::string&) override {}
  void SetBusyCursor(bool) override {}
  bool Confirm(const std::string&) override { return false; }
  void ProcessMessages(int) override {}

 protected:
  void ErrorBox(const std::string&) override {}
  void InfoBox(const std::string&) override {}
};

void Use(const std::string& bytes) {
  q470::DeviceImage image;
  if (!q470::ParseImage(bytes, image)) return;
  const std::string text = q470::ImageText(image);
  q470::DeviceImage again;
  Check(q470::ParseImage(text, again), "a written image reads back");
  Check(q470::ImageText(again) == text, "an image reads back the same");
  SilentHost host;
  for (const q470::FileType type :
       {q470::FileType::Kompatibel, q470::FileType::Ziv, q470::FileType::Csv}) {
    q470::FetchFromImage(image, host, type, "");  // a blank name saves nothing
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  Use(bytes);
  char crc[9];
  std::snprintf(crc, sizeof crc, "%08x", static_cast<unsigned>(q470::Crc32(0, bytes)));
  Use(bytes + "crc32 " + crc + "\r\n");
  return 0;
}
