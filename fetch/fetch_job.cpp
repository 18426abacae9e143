#include "fetch/fetch_job.h"

#include <ctime>

#include "device/link.h"
#include "export/record_writer.h"
#include "base/scan.h"
#include "export/transfer_file.h"
#include "base/host.h"

namespace q470 {

namespace {

Date Today() {
  const std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  if (local == nullptr) return Date{1970, 1, 1};
  return Date{local->tm_year + 1900, local->tm_mon + 1, local->tm_mday};
}

// Why the reading part of a fetch ended.
enum class ReadEnd { Complete, LinkFailed, ZividNotWritten, CountsRefused };

class Fetch {
 public:
  Fetch(DeviceLink& link, Host& host, FetchState& state, FileType type,
        const ZividLocation& zividPath)
      : link_(link), host_(host), f_(state), type_(type), zividLocation_(zividPath) {}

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
    if (!identification.Complete) return ReadEnd::LinkFailed;
    f_.DeviceIdent = identification.Text;
    if (!WriteZivIdent()) return ReadEnd::ZividNotWritten;
    if (!ReadFuels()) return ReadEnd::LinkFailed;
    if (!ReadCounts()) return ReadEnd::CountsRefused;
    if (!ReadCustomers()) return ReadEnd::LinkFailed;
    ReadMeasurements();
    return link_.Failed() ? ReadEnd::LinkFailed : ReadEnd::Complete;
  }

 private:
  // The device's ZIV identification goes into ZIVID.txt beside the program.
  // A failed "R212" is not tested here: the file then holds what arrived.
  bool WriteZivIdent() {
    zividPath_ = zividLocation_();
    const Answer ident = link_.SendRequest(command::kZivIdent);
    const std::string line = ident.Text.empty() ? "Nicht vorhanden    " : ident.Text;
    return SaveLines(zividPath_, {line});
  }

  bool ReadFuels() {
    const Answer count = link_.SendRequest(command::kFuelCount);
    if (!count.Complete) return false;
    int position = 1;
    std::int32_t n = TextToInt(NextField(count.Text, position));
    if (n > kFuelTableSize) n = kFuelTableSize;
    if (n < 0) n = 0;  // a negative count would make no sense of the table
    f_.FuelCount = n;
    for (std::int32_t i = 1; i <= n; ++i) {
      host_.SetProgress("Brennstoffe " + RightAligned(i, 0), i, n);
      const Answer entry = link_.SendRequest(command::Fuel(i));
      if (!entry.Complete) return false;
      int pos = 1;
      NextField(entry.Text, pos);
      FuelEntry& fuel = f_.FuelTable[i];
      fuel.Code = TextToInt(NextField(entry.Text, pos));
      fuel.Name = NextField(entry.Text, pos).substr(0, 60);
    }
    return true;
  }

  // Unlock, then the counts. The unlock's reply is not tested (a failure
  // shows at the next test of the error flag); refused counts would read
  // as none, and an empty file saved over the last one loses it: false.
  bool ReadCounts() {
    (void)link_.SendRequest(command::kAccessCode);
    const Answer counts = link_.SendRequest(command::kCounts);
    if (counts.IsRefusal()) return false;
    f_.MeasurementCount = TextToInt(Positions(counts.Text, 1, 5));
    f_.CustomerCount = TextToInt(Positions(counts.Text, 6, 5));
    host_.SetStatus("Lesen");
    return true;
  }

  // Reading stops at the table's end: the device may report more customers
  // than the table holds, and no entry outside it is ever touched.
  bool ReadCustomers() {
    const std::int32_t count =
        f_.CustomerCount < kCustomerTableSize ? f_.CustomerCount : kCustomerTableSize;
    for (std::int32_t i = 0; i < count; ++i) {
      host_.SetProgress("Kundennr " + RightAligned(i, 0), i, count);
      const Answer entry = link_.SendRequest(command::Customer(i));
      if (!entry.Complete) return false;
      if (entry.IsRefusal()) break;
      CustomerEntry& customer = f_.CustomerTable[static_cast<std::size_t>(i)];
      customer.Number = TrimBlanks(Positions(entry.Text, 1, 16));
      customer.SourceNo = TextToInt(Positions(entry.Text, 17, 2));
      f_.CustomersRead = i + 1;
    }
    return true;
  }

  void ReadMeasurements() {
    WriterState w;
    AppendZivHeader(f_.ListZiv, Today());
    const Requester request = [this](const std::string& command) {
      return link_.SendRequest(command);
    };
    for (std::int32_t i = 0; i < f_.MeasurementCount; ++i) {
      host_.SetProgress("Messdaten " + RightAligned(i, 0), i, f_.MeasurementCount);
      const Answer record = link_.SendRequest(command::Record(i));
      // Nothing of this fetch will be saved after a time-out, and every
      // further request would send nothing: stop reading.
      if (!record.Complete) return;
      // No record at this index: the records have all been read.
      if (record.IsRefusal()) return;
      w.CurrentRecord = record.Text;
      WriteMeasurementRecord(f_, w, request);
      // Only the list that will be saved is kept: a large memory would
      // otherwise be held three times over.
      if (type_ == FileType::Kompatibel && !w.KompatibelLine.empty()) {
        f_.ListKompatibel.push_back(w.KompatibelLine);
      }
      if (type_ == FileType::Csv && !w.CsvLine.empty()) f_.ListCsv.push_back(w.CsvLine);
      if (type_ != FileType::Ziv) f_.ListZiv.clear();
    }
  }

 public:
  const std::string& ZividPath() const { return zividPath_; }

 private:
  DeviceLink& link_;
  Host& host_;
  FetchState& f_;
  const FileType type_;
  const ZividLocation& zividLocation_;
  std::string zividPath_;
};

const LineList& ChosenList(const FetchState& f, FileType type) {
  switch (type) {
    case FileType::Kompatibel: return f.ListKompatibel;
    case FileType::Ziv: return f.ListZiv;
    case FileType::Csv: return f.ListCsv;
  }
  return f.ListCsv;
}

}  // namespace

void FetchMeasurements(DeviceLink& link, Host& host, FetchState& state, FileType type,
                       const std::string& fileName, const ZividLocation& zividPath) {
  if (!link.OpenLink()) return;

  Fetch fetch(link, host, state, type, zividPath);
  const ReadEnd end = fetch.ReadDevice();

  const bool failed = link.Failed() || end != ReadEnd::Complete;
  host.SetStatus(failed ? "Fehler" : "Fertig");
  host.SetBusyCursor(false);
  link.CloseLink();

  if (end == ReadEnd::ZividNotWritten) {
    host.ShowError("Schreibfehler " + fetch.ZividPath(), ExitStatus::FileError);
    return;
  }
  if (end == ReadEnd::CountsRefused) {
    host.ShowError("KT470 verweigert das Lesen der Messdaten", ExitStatus::DeviceRefused);
    return;
  }
  if (failed || !HasText(fileName)) return;
  if (!SaveLineList(fileName, ChosenList(state, type))) {
    host.ShowError("Schreibfehler " + fileName, ExitStatus::FileError);
  }
}

}  // namespace q470
