/*
 * Reads numeric fields at fixed positions in a record's text and scales them by their Scale. The
 * result goes out either as a CSV or Kompatibel field closed by ';' or as a ZIV line behind its
 * code. A blank field gives an empty field before the ';' and no ZIV line.
 */
#include "export/value_fields.h"

#include "base/scan.h"

namespace q470 {

namespace {

struct ScaleForm {
  double divisor;
  int decimals;
};

// Tenths divides by 10 and keeps one decimal, so a read value of 125 becomes 12.5; Whole divides
// by 1 with no decimals.
ScaleForm FormOf(Scale scale) {
  switch (scale) {
    case Scale::Tenths: return {10, 1};
    case Scale::Hundredths: return {100, 2};
    case Scale::Whole: break;
  }
  return {1, 0};
}

// Nothing when the field is blank.
bool ReadValue(const std::string& source, const ValueField& field, double& value) {
  const std::string characters = Positions(source, field.Start, field.Width);
  if (!HasText(characters)) return false;
  value = TextToFloat(characters) / FormOf(field.FieldScale).divisor;
  return true;
}

}  // namespace

std::string ValueText(const std::string& source, const ValueField& field) {
  double value = 0;
  if (!ReadValue(source, field, value)) return std::string();
  return FloatToText(value, 0, FormOf(field.FieldScale).decimals);
}

void AddValueField(std::string& line, const std::string& source, const ValueField& field) {
  line += ValueText(source, field);
  line += ';';
}

void AddZivValue(std::vector<std::string>& block, const std::string& code,
                 const std::string& source, const ValueField& field) {
  double value = 0;
  if (!ReadValue(source, field, value)) return;
  // This code takes a yes/no answer: 0 gives "Nein", 1 gives "Ja", and any other value adds no
  // line.
  if (code == "5356034") {
    if (value == 0) block.push_back(code + "Nein");
    if (value == 1) block.push_back(code + "Ja");
    return;
  }
  block.push_back(code + FloatToText(value, 0, FormOf(field.FieldScale).decimals));
}

}  // namespace q470
