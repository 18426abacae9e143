/*
 * Builds the Kompatibel line of one record. A table indexed by field number is filled with where
 * each field's value lies in the record body, using the rows for the record's type. The fields are
 * then emitted in number order after the date, the time and, for types 1 and 2, the fuel code.
 */
#include "export/kompatibel_line.h"

#include <array>

#include "base/scan.h"
#include "export/value_fields.h"

namespace q470 {

namespace {

// A field number of the line paired with the body positions, width and scale its value is read
// from.
struct NumberedField {
  int number;
  ValueField field;
};

constexpr int kLastFieldType1And2 = 39;
constexpr int kLastFieldType5 = 37;

// Fields that types 1 and 2 fill alike.
constexpr NumberedField kCommonFields[] = {
    {7, {19, 4, Scale::Tenths}},
    {8, {23, 4, Scale::Tenths}},
    {9, {59, 3, Scale::Whole}},
    {10, {27, 3, Scale::Tenths}},
    {12, {30, 5, Scale::Whole}},
    {14, {35, 4, Scale::Whole}},
    {15, {39, 5, Scale::Hundredths}},
    {16, {62, 2, Scale::Tenths}},
    {17, {64, 2, Scale::Tenths}},
    {18, {66, 2, Scale::Tenths}},
    {19, {70, 1, Scale::Whole}},
    {20, {51, 4, Scale::Tenths}},
    {21, {44, 3, Scale::Tenths}},
    {23, {47, 4, Scale::Whole}},
    // Four characters here, where the ZIV line of the same value reads five.
    {24, {71, 4, Scale::Whole}},
};

constexpr NumberedField kType1Fields[] = {
    {27, {79, 5, Scale::Whole}},
    {37, {87, 3, Scale::Tenths}},
    {38, {90, 4, Scale::Whole}},
    {39, {94, 5, Scale::Hundredths}},
};

constexpr NumberedField kType2Fields[] = {
    {22, {83, 4, Scale::Whole}},
};

// Type 5 puts its three values where types 1 and 2 have none.
constexpr NumberedField kType5Fields[] = {
    {11, {14, 3, Scale::Tenths}},
    {13, {17, 5, Scale::Whole}},
    {24, {22, 5, Scale::Whole}},
};

constexpr int kType2ComputedField = 37;
constexpr ValueField kType2ComputedSource{108, 3, Scale::Tenths};

using Layout = std::array<ValueField, kLastFieldType1And2 + 1>;  // by field number

// A later Place overwrites an earlier one at the same number. Numbers must lie within 0..39, the
// layout's range.
template <std::size_t N>
void Place(Layout& layout, const NumberedField (&fields)[N]) {
  for (const NumberedField& f : fields) layout[static_cast<std::size_t>(f.number)] = f.field;
}

// Type 2's field 37: 21 less the tenths value of positions 108-110.
std::string Type2ComputedValue(const std::string& body) {
  const std::string characters =
      Positions(body, kType2ComputedSource.Start, kType2ComputedSource.Width);
  // With no text in those positions the field stays empty rather than reading 21. Otherwise, for
  // example, "035" gives 21 - 35/10 = 17.5.
  if (!HasText(characters)) return std::string();
  return FloatToText(21 - TextToFloat(characters) / 10, 0, 1);
}

}  // namespace

std::string KompatibelLine(const FetchState& fetch, const std::string& customerFields,
                           const RecordParts& record) {
  Layout layout{};
  // The three customer fields, the date and the time take fields 1 to 5. Type 5 has no fuel field,
  // so its values start at 6; types 1 and 2 put the fuel code at 6 and start values at 7.
  int firstValueField = 7;
  int lastField = kLastFieldType1And2;
  std::string line = record.DateField + ";" + record.TimeField + ";";
  if (record.Type == 5) {
    firstValueField = 6;
    lastField = kLastFieldType5;
    Place(layout, kType5Fields);
  } else {
    line += RightAligned(ChosenFuel(fetch, record.Body).Code, 0) + ";";
    Place(layout, kCommonFields);
    if (record.Type == 1) {
      Place(layout, kType1Fields);
    } else {
      // Every type other than 1 and 5 takes type 2's fields.
      Place(layout, kType2Fields);
    }
  }
  for (int number = firstValueField; number <= lastField; ++number) {
    // Type 2's field 37 is computed from positions 108-110 instead of taken from the layout.
    if (record.Type == 2 && number == kType2ComputedField) {
      line += Type2ComputedValue(record.Body) + ";";
    } else {
      // Numbers no row placed, such as 25 and 26, pass the layout's default ValueField.
      AddValueField(line, record.Body, layout[static_cast<std::size_t>(number)]);
    }
  }
  // The customer fields lead the line.
  return customerFields + line;
}

}  // namespace q470
