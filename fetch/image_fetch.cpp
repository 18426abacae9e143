/*
 * Runs the fetch's own steps against a kept image rather than a device. A Requester that answers
 * from the image feeds ReadStoredData, and the clock it gets returns the image's fetch time.
 */
#include "fetch/image_fetch.h"

#include <memory>

#include "base/host.h"
#include "export/device_image_file.h"
#include "fetch/stored_data.h"

namespace q470 {

Outcome FetchFromImage(const DeviceImage& image, Host& host, FileType type,
                       const std::string& fileName) {
  FirstFailure failure(host);
  const auto state = std::make_unique<FetchState>();  // 1001 customers: not on the stack
  host.SetStatus("Starten");
  // No opening exchange takes place here, so the identification comes from the image.
  state->DeviceIdent = image.Identification;
  const Requester answers = [&image](const std::string& command) {
    return AnswerFromImage(image, command);
  };
  const ReadEnd end =
      ReadStoredData(answers, host, *state, type, [&image] { return image.Fetched; });
  host.SetStatus(end == ReadEnd::Complete ? "Fertig" : "Fehler");
  // Lines are saved only after a complete reading; ReportReadEnd has already shown the box for
  // refused counts.
  if (ReportReadEnd(failure, end)) SaveFetchedLines(failure, *state, fileName);
  return failure.Result();
}

Outcome FetchFromImageFile(const std::string& path, Host& host, FileType type,
                           const std::string& fileName) {
  const auto image = std::make_unique<DeviceImage>();
  // Any result other than Ok counts as a read error, whatever the cause.
  if (ReadImageFile(path, *image) != ImageRead::Ok) {
    FirstFailure failure(host);
    failure.ShowError("Lesefehler " + path, ExitStatus::FileError);
    return failure.Result();
  }
  return FetchFromImage(*image, host, type, fileName);
}

}  // namespace q470
