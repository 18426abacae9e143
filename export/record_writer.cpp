// One measurement record: its customer, its type, and the lines of the three
// file types. A record the writer cannot use leaves nothing behind.
#include "export/record_writer.h"

#include "export/csv_line.h"
#include "export/kompatibel_line.h"
#include "export/record_parts.h"
#include "export/ziv_block.h"

namespace q470 {

namespace {

constexpr int kBodyLength = 200;

// The customer-table entry that the record names, or null when it names
// none that this fetch read: an entry from an earlier fetch, or one beyond
// the table, would put a wrong customer into the files.
const CustomerEntry* ReferencedCustomer(const FetchState& fetch, std::int32_t index) {
  const std::int32_t usable =
      Clamp(Clamp(fetch.CustomersRead, 0, fetch.CustomerCount), 0, kCustomerTableSize);
  if (index < 1 || index > usable) return nullptr;
  return &fetch.CustomerTable[static_cast<std::size_t>(index) - 1];
}

void BeginOrContinueRun(FetchState& fetch, WriterState& w, const CustomerEntry& customer) {
  w.CustomerFields = customer.Number + ";;" + RightAligned(customer.SourceNo, 0) + ";";
  if (customer.Number != w.LastCustomer) {
    fetch.ListZiv.push_back("5300001" + customer.Number);
    fetch.ListZiv.push_back("5300002" + customer.Number);
    w.LastCustomer = customer.Number;
    w.CustomerRecordNo = 1;
  } else {
    ++w.CustomerRecordNo;
  }
}

// Sets the customer fields and the customer run; returns the record body.
std::string TakeCustomer(FetchState& fetch, WriterState& w) {
  const std::string& record = w.CurrentRecord;
  w.CustomerFields = ";;;";
  if (record.size() < 5 || record[4] != '\\') return record;
  const CustomerEntry* customer = ReferencedCustomer(fetch, TextToInt(Positions(record, 1, 4)));
  if (customer != nullptr) BeginOrContinueRun(fetch, w, *customer);
  return Positions(record, 6, kBodyLength);
}

void BuildLines(FetchState& fetch, WriterState& w, const RecordParts& record,
                const Requester& request) {
  const std::int32_t type = w.RecordType;
  const std::int32_t subtype = w.RecordSubtype;
  if ((type == 1 || type == 2) && subtype == 1) {
    w.Accepted = true;
    w.KompatibelLine = KompatibelLine(fetch, w, record);
    w.CsvLine = "2;" + w.KompatibelLine;
    AppendBlockA(fetch, w, record);
  } else if (type == 5 && subtype == 1) {
    w.Accepted = true;
    w.KompatibelLine = KompatibelLine(fetch, w, record);
    w.CsvLine = CsvLineType5(w, record);
    AppendBlockB(fetch, w, record);
  } else if (type == 6 && subtype == 1) {
    w.Accepted = true;
    AppendBlockC(fetch, w);
  } else if (type == 15 && subtype >= 0 && subtype <= 2) {
    w.Accepted = true;
    w.CsvLine = CsvLineType15(w, record);
  } else if (type == 14 && subtype == 1) {
    w.Accepted = true;
    BuildCsvLineType14(w, record, request);
  }
}

}  // namespace

void WriteMeasurementRecord(FetchState& fetch, WriterState& w, const Requester& request) {
  w.KompatibelLine.clear();
  w.CustomerFields.clear();
  w.CsvLine.clear();
  w.Accepted = false;

  // What a rejected record has to give back.
  const LineList::Mark zivBefore = fetch.ListZiv.Here();
  const std::string lastCustomerBefore = w.LastCustomer;
  const std::int32_t customerRecordNoBefore = w.CustomerRecordNo;

  // Every ZIV block starts with its number.
  ++w.ZivBlockNo;
  fetch.ListZiv.push_back("5300000" + RightAligned(w.ZivBlockNo, 0));

  const RecordParts record = TakeApart(TakeCustomer(fetch, w));
  w.RecordType = TextToInt(Positions(record.Body, 1, 2));
  w.RecordSubtype = TextToInt(Positions(record.Body, 3, 1));
  w.ZivDate = DateDigitsToText(record.DateField);
  BuildLines(fetch, w, record, request);
  if (w.Accepted) return;

  // Rejected: no line in any file, and the customer run and the block
  // numbers go on as if the record had not been there.
  w.KompatibelLine.clear();
  w.CsvLine.clear();
  fetch.ListZiv.BackTo(zivBefore);
  --w.ZivBlockNo;
  w.LastCustomer = lastCustomerBefore;
  w.CustomerRecordNo = customerRecordNoBefore;
}

}  // namespace q470
