// Images put into an archive folder for tests the way a fetch puts them
// there: a DeviceImage's answers handed to an ImageRecorder in the order
// of kImageAnswers, then kept under the archive's name for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/archive.h"
#include "device/protocol.h"
#include "export/device_image.h"
#include "export/device_image_file.h"
#include "export/image_answers.h"
#include "export/image_recorder.h"
#include "export/image_writer.h"

namespace q470::test {

// Every answer `image` holds, to `recorder`, as the device gave them.
inline void RecordImage(const DeviceImage& image, ImageRecorder& recorder) {
  recorder.SetFetched(image.Fetched);
  for (const ImageAnswer& row : kImageAnswers) {
    const command::Command& asked = *row.Asked;
    const auto answer = [&recorder](const std::string& request, const std::string& reply) {
      recorder.Take(request, Answer{AnswerEnd::Complete, reply});
    };
    switch (asked.Answers) {
      case command::Answered::Once: answer(asked(), image.*row.Reply); break;
      case command::Answered::Numbered:
        for (std::size_t i = 0; i < (image.*row.Replies).size(); ++i)
          answer(asked(static_cast<std::int32_t>(i) + 1), (image.*row.Replies)[i]);
        break;
      case command::Answered::UntilRefusal:
        for (std::size_t i = 0; i < (image.*row.Replies).size(); ++i)
          answer(asked(static_cast<std::int32_t>(i)), (image.*row.Replies)[i]);
        break;
      case command::Answered::ByIndex:
        for (const auto& [index, reply] : image.*row.ByIndex) answer(asked(index), reply);
        break;
      case command::Answered::Acknowledged: answer(asked(), "OK"); break;
    }
  }
}

// Records `image` into `folder` and keeps it there as a fetch's image is
// kept (`path` its name, the oldest beyond `keep` deleted). False when it
// was not written, or when the recording is not `image` byte for byte (an
// answer a device never gives, such as a refused record, is not recorded).
inline bool ArchiveImage(const std::string& folder, const DeviceImage& image, std::string& path,
                         std::size_t keep = kImagesKept) {
  ImageRecorder recorder(folder, image.Program);
  RecordImage(image, recorder);
  if (!ArchiveRecording(folder, recorder, path, keep)) return false;
  DeviceImage kept;
  return ReadImageFile(path, kept) == ImageRead::Ok && ImageText(kept) == ImageText(image);
}

}  // namespace q470::test
