// Any bytes as measurement records, with continuation replies taken from the
// input. The input is a small device memory, one piece per line:
//   I<text>          the device identification
//   F<code>;<name>   one fuel (in order, at most 16)
//   C<number>;<n>    one customer read by this fetch (number, SourceNo)
//   N<count>         the customer count of "R301" (default: the C pieces)
//   ><text>          the next reply to a continuation request
//   anything else    one "R302" reply, handed to the writer in order
// After every record the writer must have left its lists consistent: an
// accepted record keeps its block number and adds well-formed lines, a
// rejected one leaves nothing behind.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "export/record_writer.h"
#include "base/scan.h"
#include "export/fetch_state.h"

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
  }
}

std::vector<std::string> Pieces(std::string_view text) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    pieces.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

std::string FieldAfter(const std::string& piece, std::size_t from, char stop) {
  const std::size_t end = piece.find(stop, from);
  return piece.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

std::size_t Fields(const std::string& line) {
  std::size_t count = 0;
  for (char c : line) count += c == ';';
  return count;
}

bool IsZivLine(const std::string& line) {
  if (line.size() < 7) return false;
  for (std::size_t i = 0; i < 7; ++i)
    if (line[i] < '0' || line[i] > '9') return false;
  return true;
}

struct Fetch {
  q470::FetchState state;
  q470::WriterState writer;
  std::deque<std::string> replies;
  std::vector<std::string> records;
  int customersRead = 0;
  bool numberWithSemicolon = false;  // a customer number that would add fields
};

void Setup(const std::vector<std::string>& pieces, Fetch& f) {
  bool countGiven = false;
  for (const std::string& piece : pieces) {
    const char kind = piece.empty() ? '\0' : piece[0];
    if (kind == 'I') {
      f.state.DeviceIdent = piece.substr(1);
    } else if (kind == 'F') {
      if (f.state.FuelCount == q470::kFuelTableSize) continue;
      auto& fuel = f.state.FuelTable[static_cast<std::size_t>(++f.state.FuelCount)];
      fuel.Code = q470::TextToInt(FieldAfter(piece, 1, ';'));
      const std::size_t semicolon = piece.find(';');
      fuel.Name = semicolon == std::string::npos ? "" : piece.substr(semicolon + 1, 60);
    } else if (kind == 'C') {
      if (f.customersRead == q470::kCustomerTableSize) continue;
      auto& customer = f.state.CustomerTable[static_cast<std::size_t>(f.customersRead++)];
      customer.Number = q470::TrimBlanks(FieldAfter(piece, 1, ';').substr(0, 16));
      const std::size_t semicolon = piece.find(';');
      customer.SourceNo =
          semicolon == std::string::npos ? 0 : q470::TextToInt(piece.substr(semicolon + 1, 2));
    } else if (kind == 'N') {
      f.state.CustomerCount = q470::TextToInt(piece.substr(1, 5));
      countGiven = true;
    } else if (kind == '>') {
      f.replies.push_back(piece.substr(1));
    } else {
      f.records.push_back(piece);
    }
  }
  if (!countGiven) f.state.CustomerCount = f.customersRead;
  // Reading stops at a "\" reply or at the end of the count.
  f.state.CustomersRead = std::min(f.customersRead, std::max(f.state.CustomerCount, 0));
  for (int i = 0; i < f.state.CustomersRead; ++i)
    if (f.state.CustomerTable[static_cast<std::size_t>(i)].Number.find(';') != std::string::npos)
      f.numberWithSemicolon = true;
}

bool HasNoSemicolon(const std::string& text) { return text.find(';') == std::string::npos; }

// The date and time characters (body 4-13) and a customer number are the only
// texts the lines take over unchanged; a ";" in them would add fields.
bool FieldsCountable(const Fetch& f, const std::string& record) {
  std::string body = record;
  if (record.size() >= 5 && record[4] == '\\') {
    if (f.numberWithSemicolon) return false;
    body = q470::Positions(record, 6, 200);
  }
  return HasNoSemicolon(q470::Positions(body, 4, 10));
}

void WriteOne(Fetch& f, const std::string& record) {
  auto& w = f.writer;
  // The list only grows at its end: its size and last line stand for it.
  const std::vector<std::string> zivBefore = f.state.Lines.Lines();
  const std::size_t zivSizeBefore = zivBefore.size();
  const std::string lastLineBefore = zivBefore.empty() ? std::string() : zivBefore.back();
  const std::string lastCustomerBefore = w.LastCustomer;
  const std::int32_t customerRecordNoBefore = w.CustomerRecordNo;

  // The writer opens the block with the next number.
  const std::string numberLine = "5300000" + q470::RightAligned(w.ZivBlockNo + 1, 0);

  std::vector<std::string> commands;
  bool refused = false;
  q470::Requester request = [&](const std::string& command) {
    Check(!refused, "no request after a refused continuation block");
    commands.push_back(command);
    std::string reply;
    if (!f.replies.empty()) {
      reply = f.replies.front();
      f.replies.pop_front();
    }
    refused = !reply.empty() && reply[0] == '\\';
    return q470::Answer{q470::AnswerEnd::Complete, reply};
  };
  const q470::RecordLines lines = q470::WriteMeasurementRecord(f.state, w, record, request);
  // What the fetch of a ZIV file does with them.
  for (const std::string& line : lines.Ziv) f.state.Lines.push_back(line);
  const std::vector<std::string> ziv = f.state.Lines.Lines();

  const std::string body =
      record.size() >= 5 && record[4] == '\\' ? q470::Positions(record, 6, 200) : record;
  const std::int32_t type = q470::TextToInt(q470::Positions(body, 1, 2));
  const std::int32_t subtype = q470::TextToInt(q470::Positions(body, 3, 1));

  // Continuation requests: only type 14, consecutive blocks, at most three.
  Check(commands.size() <= 3, "at most three continuation requests");
  if (!commands.empty()) {
    Check(type == 14 && subtype == 1, "only type 14 asks for continuation blocks");
    const std::int32_t first = q470::TextToInt(q470::Positions(body, 14, 3));
    for (std::size_t k = 0; k < commands.size(); ++k)
      Check(commands[k] == "R305" + q470::RightAligned(first + static_cast<std::int32_t>(k), 5),
            "continuation command names the next block");
    Check(commands.size() == 3 || refused, "three continuation requests unless one was refused");
  }

  if (!lines.Accepted) {
    Check(ziv.size() == zivSizeBefore && (ziv.empty() || ziv.back() == lastLineBefore),
          "a rejected record leaves no ZIV line");
    Check(w.ZivBlockNo == static_cast<std::int32_t>(q470::TextToInt(numberLine.substr(7))) - 1,
          "a rejected record gives its block number back");
    Check(lines.Kompatibel.empty() && lines.Csv.empty(), "a rejected record gives no line");
    Check(w.LastCustomer == lastCustomerBefore && w.CustomerRecordNo == customerRecordNoBefore,
          "a rejected record leaves the customer run as it was");
    return;
  }

  Check(ziv.size() > zivSizeBefore &&
            (zivSizeBefore == 0 || ziv[zivSizeBefore - 1] == lastLineBefore),
        "an accepted record only appends to the ZIV list");
  Check(ziv[zivSizeBefore] == numberLine, "the block starts with its record number");
  for (std::size_t i = zivSizeBefore; i < ziv.size(); ++i)
    Check(IsZivLine(ziv[i]), "every ZIV line starts with a seven-digit code");
  Check(lines.Kompatibel.empty() || lines.Kompatibel.back() == ';',
        "a Kompatibel line ends with ';'");
  Check(lines.Csv.empty() || lines.Csv.back() == ';', "a CSV line ends with ';'");

  const bool countable = FieldsCountable(f, record);
  if (type == 1 || type == 2) {
    Check(lines.Csv == "2;" + lines.Kompatibel,
          "the CSV line of types 1 and 2 is the Kompatibel line");
    if (countable) Check(Fields(lines.Kompatibel) == 39, "types 1 and 2 have 39 Kompatibel fields");
  } else if (type == 5) {
    if (countable)
      Check(Fields(lines.Kompatibel) == 37 && Fields(lines.Csv) == 8, "type 5 has 37 and 8 fields");
  } else if (type == 6) {
    Check(lines.Kompatibel.empty() && lines.Csv.empty(), "type 6 writes ZIV lines only");
  } else if (type == 14) {
    Check(lines.Kompatibel.empty() && commands.size() == 3, "type 14 asks for three blocks");
    if (countable) Check(Fields(lines.Csv) == 98, "type 14 has 98 CSV fields");
  } else if (type == 15) {
    Check(lines.Kompatibel.empty(), "type 15 has no Kompatibel line");
    if (countable) Check(Fields(lines.Csv) == 38, "type 15 has 38 CSV fields");
    Check(ziv.size() == zivSizeBefore + 1 || ziv.size() == zivSizeBefore + 3,
          "type 15 adds its number line and perhaps the customer lines");
  } else {
    Check(false, "only known record types are accepted");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Fetch f;
  Setup(Pieces({reinterpret_cast<const char*>(data), size}), f);
  q470::AppendZivHeader(f.state.Lines, q470::Date{2024, 3, 7});
  for (const std::string& record : f.records) {
    WriteOne(f, record);
    Check(f.writer.ZivBlockNo >= 0, "block numbers never go below zero");
  }
  return 0;
}
