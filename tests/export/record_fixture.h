// A fetch in miniature for the record writer: a fuel and a customer table,
// a device that answers continuation requests from a script, and a Write
// that does what the fetch does around each record.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "export/record_writer.h"
#include "base/scan.h"

namespace q470::test {

// A record body of blanks with the given texts at their 1-based positions.
inline std::string Body(const std::vector<std::pair<int, std::string>>& pieces,
                        std::size_t length = 120) {
  std::string body(length, ' ');
  for (const auto& [position, text] : pieces) {
    const std::size_t at = static_cast<std::size_t>(position) - 1;
    if (body.size() < at + text.size()) body.resize(at + text.size(), ' ');
    body.replace(at, text.size(), text);
  }
  return body;
}

// A record that names customer-table entry `index` - 1.
inline std::string WithCustomer(int index, const std::string& body) {
  return ZeroPadded(index, 4) + "\\" + body;
}

inline int FieldCount(const std::string& line) {
  int count = 0;
  for (char c : line) count += c == ';';
  return count;
}

class RecordWriterTest : public ::testing::Test {
 protected:
  static constexpr const char* kIdent = "KT470 V2.01;0042";

  void SetUp() override {
    fetch.DeviceIdent = kIdent;
    fetch.FuelCount = 4;
    fetch.FuelTable[1] = {101, "Heiz\xF6l EL"};
    fetch.FuelTable[2] = {102, "Erdgas E"};
    fetch.FuelTable[3] = {103,
                          "Fl\xFC"
                          "ssiggas"};
    fetch.FuelTable[4] = {104, "Holz"};
    SetCustomers({{"4711", 3}, {"0815", 7}, {"Meier-01", 12}});
  }

  void SetCustomers(const std::vector<CustomerEntry>& customers) {
    for (std::size_t i = 0; i < customers.size(); ++i) fetch.CustomerTable[i] = customers[i];
    fetch.CustomerCount = static_cast<std::int32_t>(customers.size());
    fetch.CustomersRead = fetch.CustomerCount;
  }

  // What the fetch does for one record: the writer, then its lines into
  // their lists.
  void Write(const std::string& record) {
    lines = WriteMeasurementRecord(fetch, w, record, [this](const std::string& command) {
      commands.push_back(command);
      const auto reply = continuationReplies.find(command);
      return Answer{AnswerEnd::Complete,
                    reply == continuationReplies.end() ? std::string() : reply->second};
    });
    if (!lines.Kompatibel.empty()) listKompatibel.push_back(lines.Kompatibel);
    if (!lines.Csv.empty()) listCsv.push_back(lines.Csv);
    for (const std::string& line : lines.Ziv) listZiv.push_back(line);
  }

  // The date of the last record as its ZIV block writes it ("" without one).
  std::string ZivDate() const {
    for (const std::string& line : lines.Ziv)
      if (line.rfind("5356004", 0) == 0) return line.substr(7);
    return std::string();
  }

  FetchState fetch;
  // The three files' lines, as a fetch of each type would keep them.
  LineList listKompatibel;
  LineList listCsv;
  LineList listZiv;
  WriterState w;
  RecordLines lines;                                       // of the last record written
  std::map<std::string, std::string> continuationReplies;  // by command
  std::vector<std::string> commands;                       // continuation requests sent
};

}  // namespace q470::test
