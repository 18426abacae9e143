#include "fetch/stored_data.h"

#include "base/host.h"
#include "base/scan.h"
#include "device/link.h"
#include "export/transfer_file.h"

namespace q470 {

namespace {

// The highest index "R302" can name in its five characters.
constexpr std::int32_t kLastRecordIndex = 99999;

class StoredData {
 public:
  StoredData(const Requester& request, Host& host, FetchState& state, FileType type,
             RecordReading reading, const RecordsKnown& known)
      : request_(request), host_(host), f_(state), type_(type), reading_(reading), known_(known) {}

  ReadEnd Read(const FetchClock& now) {
    if (!ReadFuels()) return ReadEnd::LinkFailed;
    if (!ReadCounts()) return ReadEnd::CountsRefused;
    if (!ReadCustomers()) return ReadEnd::LinkFailed;
    return ReadMeasurements(now) ? ReadEnd::Complete : ReadEnd::LinkFailed;
  }

 private:
  bool ReadFuels() {
    const Answer count = request_(command::FuelCount());
    if (!count.Complete()) return false;
    int position = 1;
    std::int32_t n = TextToInt(NextField(count.Text, position));
    if (n > kFuelTableSize) n = kFuelTableSize;
    if (n < 0) n = 0;  // a negative count would make no sense of the table
    f_.FuelCount = n;
    for (std::int32_t i = 1; i <= n; ++i) {
      host_.SetProgress("Brennstoffe " + RightAligned(i, 0), i, n);
      const Answer entry = request_(command::Fuel(i));
      if (!entry.Complete()) return false;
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
    (void)request_(command::AccessCode());
    const Answer counts = request_(command::Counts());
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
      const Answer entry = request_(command::Customer(i));
      if (!entry.Complete()) return false;
      if (entry.IsRefusal()) break;
      CustomerEntry& customer = f_.CustomerTable[static_cast<std::size_t>(i)];
      customer.Number = TrimBlanks(Positions(entry.Text, 1, 16));
      customer.SourceNo = TextToInt(Positions(entry.Text, 17, 2));
      f_.CustomersRead = i + 1;
    }
    return true;
  }

  // False when a request got no answer, the writer's included.
  bool ReadMeasurements(const FetchClock& now) {
    WriterState w;
    const Date today = now().Day;
    if (type_ == FileType::Ziv) AppendZivHeader(f_.Lines, today);
    bool answered = true;
    const Requester request = [this, &answered](const std::string& command) {
      const Answer answer = request_(command);
      if (!answer.Complete()) answered = false;
      return answer;
    };
    const std::int32_t end =
        reading_ == RecordReading::UpToCount ? f_.MeasurementCount : kLastRecordIndex + 1;
    const std::int32_t known = known_ ? known_(f_.MeasurementCount) : 0;
    for (std::int32_t i = 0; i < end && answered; ++i) {
      if (i >= known) {
        host_.SetProgress("Messdaten " + RightAligned(i, 0), i,
                          i < f_.MeasurementCount ? f_.MeasurementCount : i + 1);
      }
      const Answer record = request(command::Record(i));
      // Nothing of this fetch will be saved after a time-out, and every
      // further request would send nothing: stop reading.
      if (!record.Complete()) break;
      // No record at this index: the records have all been read.
      if (record.IsRefusal()) break;
      const RecordLines lines = WriteMeasurementRecord(f_, w, record.Text, request);
      // Only the lines of the file being made are kept: a large memory
      // would otherwise be held three times over.
      switch (type_) {
        case FileType::Kompatibel:
          if (!lines.Kompatibel.empty()) f_.Lines.push_back(lines.Kompatibel);
          break;
        case FileType::Csv:
          if (!lines.Csv.empty()) f_.Lines.push_back(lines.Csv);
          break;
        case FileType::Ziv:
          for (const std::string& line : lines.Ziv) f_.Lines.push_back(line);
          break;
      }
    }
    return answered;
  }

  const Requester& request_;
  Host& host_;
  FetchState& f_;
  const FileType type_;
  const RecordReading reading_;
  const RecordsKnown& known_;
};

}  // namespace

ReadEnd ReadStoredData(const Requester& request, Host& host, FetchState& state, FileType type,
                       const FetchClock& now, RecordReading reading, const RecordsKnown& known) {
  return StoredData(request, host, state, type, reading, known).Read(now);
}

const char kReadingRefused[] = "KT470 verweigert das Lesen der Messdaten";

bool ReportReadEnd(FirstFailure& failure, ReadEnd end) {
  if (end == ReadEnd::CountsRefused) failure.ShowError(kReadingRefused, ExitStatus::DeviceRefused);
  return end == ReadEnd::Complete;
}

void SaveFetchedLines(FirstFailure& failure, const FetchState& state, const std::string& fileName) {
  if (!HasText(fileName)) return;
  if (!SaveLineList(fileName, state.Lines)) {
    failure.ShowError("Schreibfehler " + fileName, ExitStatus::FileError);
  }
}

}  // namespace q470
