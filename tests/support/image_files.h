// Image files for tests: the bytes ImageText gives, under a name of the
// test's choosing. The program itself writes images only as a fetch
// records them (export/image_recorder.h).
#pragma once

#include <fstream>
#include <string>

#include "base/file_path.h"
#include "export/device_image.h"
#include "export/image_writer.h"

namespace q470::test {

inline bool WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(FsPath(path), std::ios::binary | std::ios::trunc);
  out << bytes;
  out.close();
  return static_cast<bool>(out);
}

inline bool SaveImageFile(const std::string& path, const DeviceImage& image) {
  return WriteBytes(path, ImageText(image));
}

}  // namespace q470::test
