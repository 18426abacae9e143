// Measured values inside a record body or a continuation block: a run of
// characters given by start, width and scale, written with a decimal comma.
#pragma once

#include <string>
#include <vector>

namespace q470 {

enum class Scale { Whole, Tenths, Hundredths };

struct ValueField {
  int Start = 0;  // 1-based
  int Width = 0;  // 0: a field that is always empty
  Scale FieldScale = Scale::Whole;
};

constexpr ValueField kEmptyField{};

// The value as the files write it, or "" when its characters are blank.
std::string ValueText(const std::string& source, const ValueField& field);

// The value (nothing when blank) and the closing ";".
void AddValueField(std::string& line, const std::string& source, const ValueField& field);

// "code" + value as one line of a ZIV block, unless the field is blank.
// "5356034" is a yes/no field: 0 gives "Nein", 1 gives "Ja", anything else
// no line.
void AddZivValue(std::vector<std::string>& block, const std::string& code,
                 const std::string& source, const ValueField& field);

}  // namespace q470
