#include "fetch/fetch_job.h"

#include <ctime>
#include <memory>
#include <optional>

#include "base/host.h"
#include "base/scan.h"
#include "device/link.h"
#include "export/transfer_file.h"
#include "fetch/stored_data.h"

namespace q470 {

namespace {

FetchTime LocalNow() {
  const std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  if (local == nullptr) return FetchTime{Date{1970, 1, 1}};
  return FetchTime{Date{local->tm_year + 1900, local->tm_mon + 1, local->tm_mday}, local->tm_hour,
                   local->tm_min, local->tm_sec};
}

class Fetch {
 public:
  Fetch(DeviceLink& link, Host& host, FetchState& state, FileType type,
        const ZividLocation& zividPath, ImageRecorder* image)
      : link_(link),
        host_(host),
        f_(state),
        type_(type),
        zividLocation_(zividPath),
        image_(image) {}

  // Everything between opening the link and closing it. Every early return
  // goes through the closing steps in FetchMeasurements.
  ReadEnd ReadDevice() {
    f_.ListKompatibel.clear();
    f_.ListCsv.clear();
    f_.ListZiv.clear();
    f_.CustomersRead = 0;
    host_.SetBusyCursor(true);
    host_.SetStatus("Starten");

    const Answer identification = OpenExchange(link_);
    if (!identification.Complete()) return ReadEnd::LinkFailed;
    f_.DeviceIdent = identification.Text;
    if (!WriteZivIdent()) return ReadEnd::ZividNotWritten;
    const Requester request = [this](const std::string& command) {
      return link_.SendRequest(command);
    };
    const ReadEnd end = ReadStoredData(request, host_, f_, type_, [this] {
      const FetchTime now = LocalNow();
      if (image_ != nullptr) image_->SetFetched(now);
      return now;
    });
    return link_.Failed() ? ReadEnd::LinkFailed : end;
  }

  const std::string& ZividName() const { return zivid_.Name; }

 private:
  // The device's ZIV identification goes into ZIVID.txt beside the program.
  // A failed "R212" is not tested here: the file then holds what arrived.
  bool WriteZivIdent() {
    zivid_ = zividLocation_();
    const Answer ident = link_.SendRequest(command::kZivIdent);
    const std::string line = ident.Text.empty() ? "Nicht vorhanden    " : ident.Text;
    return SaveLines(zivid_.Path, {line});
  }

  DeviceLink& link_;
  Host& host_;
  FetchState& f_;
  const FileType type_;
  const ZividLocation& zividLocation_;
  ImageRecorder* image_;
  ZividPlace zivid_;
};

// What the device answers while it lives goes into the image.
class AnswersKept {
 public:
  AnswersKept(DeviceLink& link, ImageRecorder& image) : link_(link) {
    link_.SetAnswerObserver([&image](const std::string& command, const Answer& answer) {
      image.Take(command, answer);
    });
  }
  ~AnswersKept() { link_.SetAnswerObserver(nullptr); }
  AnswersKept(const AnswersKept&) = delete;
  AnswersKept& operator=(const AnswersKept&) = delete;

 private:
  DeviceLink& link_;
};

}  // namespace

void FetchMeasurements(DeviceLink& link, Host& host, FetchState& state, FileType type,
                       const std::string& fileName, const ZividLocation& zividPath,
                       ImageKeeper* keeper) {
  if (!link.OpenLink()) return;

  // Without an archive the answers are not recorded at all.
  const std::unique_ptr<ImageRecorder> image = keeper ? keeper->StartImage() : nullptr;
  ReadEnd end = ReadEnd::LinkFailed;
  Fetch fetch(link, host, state, type, zividPath, image.get());
  {
    std::optional<AnswersKept> kept;
    if (image) kept.emplace(link, *image);
    end = fetch.ReadDevice();
  }

  const bool failed = link.Failed() || end != ReadEnd::Complete;
  host.SetStatus(failed ? "Fehler" : "Fertig");
  host.SetBusyCursor(false);
  link.CloseLink();

  if (end == ReadEnd::ZividNotWritten) {
    host.ShowError("Schreibfehler " + fetch.ZividName(), ExitStatus::FileError);
    return;
  }
  if (!ReportReadEnd(host, end) || failed) return;
  // The device was read to the end: its image is kept before the file is
  // saved, so a save that fails loses nothing.
  if (keeper) keeper->KeepImage(image.get());
  SaveChosenList(host, state, type, fileName);
}

ReadEnd ReadDeviceImage(DeviceLink& link, Host& host, ImageRecorder& image) {
  const AnswersKept kept(link, image);
  if (!OpenExchange(link).Complete() || !link.SendRequest(command::kZivIdent).Complete()) {
    return ReadEnd::LinkFailed;
  }
  // Only what the image needs: a list for the smallest file type is made
  // along the way, no file from it.
  const auto state = std::make_unique<FetchState>();
  const Requester request = [&link](const std::string& command) {
    return link.SendRequest(command);
  };
  const ReadEnd end = ReadStoredData(request, host, *state, FileType::Csv, [&image] {
    const FetchTime now = LocalNow();
    image.SetFetched(now);
    return now;
  });
  if (link.Failed()) return ReadEnd::LinkFailed;
  ReportReadEnd(host, end);
  return end;
}

}  // namespace q470
