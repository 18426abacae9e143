/*
 * Builds the semicolon-separated CSV lines for record types 5, 15 and 14: date and time first,
 * then value fields cut from the record body by position, width and scale, with the type tag and
 * customer fields put in front of them. Type 14 also asks the device for three continuation blocks
 * and appends their four-character tenths.
 */
#include "export/csv_line.h"

#include "device/protocol.h"

#include "base/scan.h"
#include "export/value_fields.h"

namespace q470 {

namespace {

// Type 15 values in output order, not body order; e.g. the fourth to seventh values come from 71
// to 78, after the third from 19.
constexpr ValueField kType15Fields[] = {
    {14, 3, Scale::Tenths},     {17, 2, Scale::Whole},  {19, 3, Scale::Tenths},
    {71, 2, Scale::Whole},      {73, 2, Scale::Whole},  {75, 3, Scale::Tenths},
    {78, 3, Scale::Hundredths}, {22, 2, Scale::Whole},  {24, 3, Scale::Tenths},
    {83, 3, Scale::Whole},      {89, 4, Scale::Tenths}, {93, 3, Scale::Whole},
    {98, 3, Scale::Tenths},     {27, 2, Scale::Whole},  {29, 3, Scale::Whole},
    {32, 2, Scale::Whole},      {34, 3, Scale::Whole},  {37, 2, Scale::Whole},
    {39, 3, Scale::Whole},      {69, 1, Scale::Whole},  {42, 2, Scale::Whole},
    {44, 3, Scale::Whole},      {47, 2, Scale::Whole},  {49, 3, Scale::Whole},
    {52, 2, Scale::Whole},      {54, 3, Scale::Whole},  {57, 2, Scale::Whole},
    {59, 3, Scale::Whole},      {70, 1, Scale::Whole},  {62, 2, Scale::Whole},
    {64, 3, Scale::Whole},      {67, 2, Scale::Whole},
};

// Type 14: one whole value at 19, then runs of four-character tenths.
constexpr ValueField kType14FirstValue{19, 1, Scale::Whole};
constexpr int kType14BodyRunStart = 20;
constexpr int kType14BodyRunCount = 20;
// Fields taken from each continuation block in turn, 71 in all beside the 20 from the body.
constexpr int kContinuationFieldCounts[] = {30, 30, 11};

void AddTenthsRun(std::string& line, const std::string& source, int start, int count) {
  // Field n starts at start + 4n; e.g. start 20 and n 19 reads the four characters from 96.
  for (int n = 0; n < count; ++n) AddValueField(line, source, {start + 4 * n, 4, Scale::Tenths});
}

std::string DateAndTime(const RecordParts& record) {
  return record.DateField + ";" + record.TimeField + ";";
}

}  // namespace

std::string CsvLineType5(const std::string& customerFields, const RecordParts& record) {
  std::string line = DateAndTime(record);
  AddValueField(line, record.Body, {14, 3, Scale::Tenths});
  AddValueField(line, record.Body, {17, 5, Scale::Whole});
  return "5;" + customerFields + line;
}

std::string CsvLineType15(const std::string& customerFields, const RecordParts& record) {
  std::string line = DateAndTime(record);
  for (const ValueField& field : kType15Fields) AddValueField(line, record.Body, field);
  return "15;" + customerFields + line;
}

std::optional<std::string> CsvLineType14(const std::string& customerFields,
                                         const RecordParts& record, const Requester& request) {
  std::string line = DateAndTime(record);
  // The three characters at 14 hold the index of the first continuation block; the blocks asked
  // for are that index and the next two.
  const std::int32_t firstBlock = TextToInt(Positions(record.Body, 14, 3));
  AddValueField(line, record.Body, kType14FirstValue);
  AddTenthsRun(line, record.Body, kType14BodyRunStart, kType14BodyRunCount);
  for (int k = 0; k < 3; ++k) {
    const Answer block = request ? request(command::ContinuationBlock(firstBlock + k)) : Answer{};
    // The device refused the block: the record is not used.
    if (block.IsRefusal()) return std::nullopt;
    // Continuation fields start at 1, past the block's first character.
    AddTenthsRun(line, block.Text, 1, kContinuationFieldCounts[k]);
  }
  return "14;" + customerFields + line;
}

}  // namespace q470
