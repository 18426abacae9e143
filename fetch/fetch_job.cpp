#include "fetch/fetch_job.h"

#include <ctime>
#include <memory>
#include <optional>

#include "base/host.h"
#include "device/link.h"
#include "export/transfer_file.h"
#include "fetch/repeat_reading.h"

namespace q470 {

namespace {

FetchTime LocalNow() {
  const std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  if (local == nullptr) return FetchTime{Date{1970, 1, 1}};
  return FetchTime{Date{local->tm_year + 1900, local->tm_mon + 1, local->tm_mday}, local->tm_hour,
                   local->tm_min, local->tm_sec};
}

// What one reading of the device makes besides its requests.
struct Reading {
  FileType Type;          // whose lines it makes
  RecordReading Records;  // how far it reads the records
  ImageRecorder* Image;   // where every answer is recorded; none: nowhere
  // What becomes of the ZIV identification; false stops the reading.
  std::function<bool(const Answer& zivIdent)> TakeZivIdent;
  // Where the device's newest image may give the records it holds; none:
  // every record is read from the device.
  ImageArchive* Earlier = nullptr;
};

// One reading of the device on an open link, shared by the fetch and the
// backup before a send: the opening exchange, the ZIV identification, then
// the stored data.
ReadEnd ReadDevice(JobLink& link, Host& host, FetchState& state, const Reading& reading) {
  ImageRecorder* const image = reading.Image;
  std::optional<RepeatReading> repeat;
  const Requester ask = [&link, &repeat, image](const std::string& command) {
    const Answer answer = repeat ? repeat->Ask(command) : link.Ask(command);
    if (image != nullptr) image->Take(command, answer);
    return answer;
  };
  const Answer identification = link.OpenExchange(ask);
  if (!identification.Complete()) return ReadEnd::LinkFailed;
  state.DeviceIdent = identification.Text;
  if (reading.Earlier != nullptr) {
    auto earlier = std::make_unique<DeviceImage>();
    std::string path;
    if (reading.Earlier->NewestImageOf(identification.Text, *earlier, path)) {
      repeat.emplace(link, std::move(earlier), path);
    }
  }
  if (!reading.TakeZivIdent(ask(command::ZivIdent()))) return ReadEnd::ZividNotWritten;
  const ReadEnd end = ReadStoredData(
      ask, host, state, reading.Type,
      [image] {
        const FetchTime now = LocalNow();
        if (image != nullptr) image->SetFetched(now);
        return now;
      },
      reading.Records,
      [&repeat](std::int32_t count) { return repeat ? repeat->RecordsHeld(count) : 0; });
  return link.Failed() ? ReadEnd::LinkFailed : end;
}

}  // namespace

Outcome FetchMeasurements(DeviceLink& device, Host& host, FileType type,
                          const std::string& fileName, const ZividLocation& zividLocation,
                          ImageArchive* archive, FetchReading fetchReading) {
  FirstFailure failure(host);
  JobLink link(device, failure);
  if (!link.Open()) return failure.Result();

  // Without an archive the answers are not recorded at all.
  const std::unique_ptr<ImageRecorder> image = archive ? archive->StartImage() : nullptr;
  const auto state = std::make_unique<FetchState>();  // 1001 customers: not on the stack
  ZividPlace zivid;
  host.SetBusyCursor(true);
  host.SetStatus("Starten");
  // The device's ZIV identification goes into ZIVID.txt beside the
  // program. A failed "R212" is not tested here: the file then holds what
  // arrived.
  Reading reading{type, RecordReading::UpToCount, image.get(), [&](const Answer& zivIdent) {
                    zivid = zividLocation();
                    return SaveLines(zivid.Path, {zivIdent.Text.empty() ? "Nicht vorhanden    "
                                                                        : zivIdent.Text});
                  }};
  // Only what is recorded can be taken from an image next time: without a
  // recorder the archive is not written, and nothing is taken from it.
  if (image && fetchReading == FetchReading::MayRepeat) reading.Earlier = archive;
  const ReadEnd end = ReadDevice(link, host, *state, reading);

  const bool failed = link.Failed() || end != ReadEnd::Complete;
  host.SetStatus(failed ? "Fehler" : "Fertig");
  host.SetBusyCursor(false);
  device.CloseLink();

  if (end == ReadEnd::ZividNotWritten) {
    failure.ShowError("Schreibfehler " + zivid.Name, ExitStatus::FileError);
    return failure.Result();
  }
  if (!ReportReadEnd(failure, end) || failed) return failure.Result();
  // The device was read to the end: its image is kept before the file is
  // saved, and the file is saved even when the image could not be kept.
  if (archive) KeepImageOrSay(*archive, image.get(), failure);
  SaveFetchedLines(failure, *state, fileName);
  return failure.Result();
}

ReadEnd ReadDeviceImage(JobLink& link, Host& host, ImageRecorder& image) {
  // Only what the image needs: the lines of the smallest file type are made
  // along the way, no file from them.
  const auto state = std::make_unique<FetchState>();
  return ReadDevice(
      link, host, *state,
      {FileType::Csv, RecordReading::UntilRefusal, &image, [](const Answer&) { return true; }});
}

}  // namespace q470
