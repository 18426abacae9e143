// One measurement record: its customer, its type, and the lines of the three
// file types. A record the writer cannot use leaves nothing behind.
#include "export/record_writer.h"

#include <optional>

#include "export/csv_line.h"
#include "export/kompatibel_line.h"
#include "export/record_parts.h"
#include "export/ziv_block.h"

namespace q470 {

namespace {

constexpr int kBodyLength = 200;
constexpr char kNoCustomerFields[] = ";;;";

// The customer-table entry that the record names, or null when it names
// none that this fetch read: an entry from an earlier fetch, or one beyond
// the table, would put a wrong customer into the files.
const CustomerEntry* ReferencedCustomer(const FetchState& fetch, std::int32_t index) {
  const std::int32_t usable =
      Clamp(Clamp(fetch.CustomersRead, 0, fetch.CustomerCount), 0, kCustomerTableSize);
  if (index < 1 || index > usable) return nullptr;
  return &fetch.CustomerTable[static_cast<std::size_t>(index) - 1];
}

// The customer a record names: the fields the Kompatibel and CSV lines
// begin with, and the run it begins or continues (a new run puts the
// customer's two lines into the ZIV block).
std::string BeginOrContinueRun(WriterState& w, const CustomerEntry& customer,
                               std::vector<std::string>& ziv) {
  if (customer.Number != w.LastCustomer) {
    ziv.push_back("5300001" + customer.Number);
    ziv.push_back("5300002" + customer.Number);
    w.LastCustomer = customer.Number;
    w.CustomerRecordNo = 1;
  } else {
    ++w.CustomerRecordNo;
  }
  return customer.Number + ";;" + RightAligned(customer.SourceNo, 0) + ";";
}

// Takes the customer reference off `record` ("nnnn\" in front of the body);
// returns the body.
std::string TakeCustomer(const FetchState& fetch, WriterState& w, const std::string& record,
                         std::string& customerFields, std::vector<std::string>& ziv) {
  customerFields = kNoCustomerFields;
  if (record.size() < 5 || record[4] != '\\') return record;
  const CustomerEntry* customer = ReferencedCustomer(fetch, TextToInt(Positions(record, 1, 4)));
  if (customer != nullptr) customerFields = BeginOrContinueRun(w, *customer, ziv);
  return Positions(record, 6, kBodyLength);
}

// False for a record of a type the files do not take.
bool BuildLines(const FetchState& fetch, const WriterState& w, const std::string& customerFields,
                const RecordParts& record, const Requester& request, RecordLines& lines) {
  const std::int32_t type = record.Type;
  const std::int32_t subtype = record.Subtype;
  const std::int32_t run = w.CustomerRecordNo;
  if ((type == 1 || type == 2) && subtype == 1) {
    lines.Kompatibel = KompatibelLine(fetch, customerFields, record);
    lines.Csv = "2;" + lines.Kompatibel;
    AppendBlockA(lines.Ziv, fetch, run, record);
  } else if (type == 5 && subtype == 1) {
    lines.Kompatibel = KompatibelLine(fetch, customerFields, record);
    lines.Csv = CsvLineType5(customerFields, record);
    AppendBlockB(lines.Ziv, fetch, run, record);
  } else if (type == 6 && subtype == 1) {
    AppendBlockC(lines.Ziv, fetch, run, record);
  } else if (type == 15 && subtype >= 0 && subtype <= 2) {
    lines.Csv = CsvLineType15(customerFields, record);
  } else if (type == 14 && subtype == 1) {
    std::optional<std::string> csv = CsvLineType14(customerFields, record, request);
    if (!csv) return false;
    lines.Csv = std::move(*csv);
  } else {
    return false;
  }
  return true;
}

}  // namespace

RecordLines WriteMeasurementRecord(const FetchState& fetch, WriterState& w,
                                   const std::string& record, const Requester& request) {
  // Taken over only when the record is accepted.
  WriterState next = w;
  RecordLines lines;
  // Every ZIV block starts with its number.
  ++next.ZivBlockNo;
  lines.Ziv.push_back("5300000" + RightAligned(next.ZivBlockNo, 0));

  std::string customerFields;
  const RecordParts parts = TakeApart(TakeCustomer(fetch, next, record, customerFields, lines.Ziv));
  // Rejected: no line in any file, and the customer run and the block
  // numbers go on as if the record had not been there.
  if (!BuildLines(fetch, next, customerFields, parts, request, lines)) return RecordLines{};
  lines.Accepted = true;
  w = std::move(next);
  return lines;
}

}  // namespace q470
