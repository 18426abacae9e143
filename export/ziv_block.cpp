/*
 * Builds the ZIV lines of a file and of each record from fixed character positions in the record
 * body. AppendZivHeader writes the file's leading lines once, before any record. Each block then
 * gets its run and date lines, its value lines taken in table order through AddZivValue, and the
 * device identification as its closing line. Block A alone starts with the chosen fuel's name.
 */
#include "export/ziv_block.h"

#include "base/scan.h"
#include "export/record_writer.h"
#include "export/value_fields.h"

namespace q470 {

namespace {

// One value line of a block: the code that starts the line, and where in the record body its value
// lies. A blank field gives no line, so a block can be shorter than its table.
struct ZivValue {
  const char* code;
  ValueField field;
};

// Block A between the date line and the device line, in file order.
constexpr ZivValue kBlockAValues[] = {
    {"5356011", {19, 4, Scale::Tenths}}, {"5356012", {23, 4, Scale::Tenths}},
    {"5356013", {59, 3, Scale::Whole}},  {"5356020", {27, 3, Scale::Tenths}},
    {"5356021", {44, 3, Scale::Tenths}}, {"5356022", {30, 5, Scale::Whole}},
    {"8000053", {71, 5, Scale::Whole}},  {"5356031", {62, 2, Scale::Tenths}},
    {"5356032", {64, 2, Scale::Tenths}}, {"5356033", {66, 2, Scale::Tenths}},
    {"5356034", {70, 1, Scale::Whole}},  {"5356050", {39, 5, Scale::Hundredths}},
    {"5356060", {51, 4, Scale::Tenths}},
};

// The same codes as in block A, read from other positions: 5356020 lies at 14 here against 27 in
// block A.
constexpr ZivValue kBlockBValues[] = {
    {"5356020", {14, 3, Scale::Tenths}},
    {"5356022", {17, 5, Scale::Whole}},
    {"8000053", {22, 5, Scale::Whole}},
};

// The two lines every block starts with, in this order: the record's number within its customer's
// run, then the record's ZIV date.
void AppendRunAndDate(std::vector<std::string>& block, std::int32_t run,
                      const RecordParts& record) {
  block.push_back("5356000" + RightAligned(run, 0));
  block.push_back("5356004" + record.ZivDate);
}

}  // namespace

// Called before the first record's block, with the day the fetch took place.
void AppendZivHeader(LineList& listZiv, const Date& today) {
  listZiv.push_back("00000002.02");
  listZiv.push_back("0010000code Page 1252");
  listZiv.push_back("0010001,");
  listZiv.push_back("0010100JJJJ-MM-TT");
  listZiv.push_back("0040000" + DateToText(today));
}

void AppendBlockA(std::vector<std::string>& block, const FetchState& fetch, std::int32_t run,
                  const RecordParts& record) {
  block.push_back("5351130" + ChosenFuel(fetch, record.Body).Name);
  AppendRunAndDate(block, run, record);
  // The table's order is the order of the lines in the file.
  for (const ZivValue& v : kBlockAValues) AddZivValue(block, v.code, record.Body, v.field);
  block.push_back("5356070" + fetch.DeviceIdent);
}

void AppendBlockB(std::vector<std::string>& block, const FetchState& fetch, std::int32_t run,
                  const RecordParts& record) {
  AppendRunAndDate(block, run, record);
  for (const ZivValue& v : kBlockBValues) AddZivValue(block, v.code, record.Body, v.field);
  block.push_back("5356070" + fetch.DeviceIdent);
}

void AppendBlockC(std::vector<std::string>& block, const FetchState& fetch, std::int32_t run,
                  const RecordParts& record) {
  AppendRunAndDate(block, run, record);
  // A type-6 record carries no value for this code; the receiving side
  // expects the line, so it stands with a zero.
  block.push_back("5356024" + FloatToText(0, 0, 1));
  block.push_back("5356070" + fetch.DeviceIdent);
}

}  // namespace q470
