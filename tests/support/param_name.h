// Names for the cases of a parameterised test, made from what the case is
// about ("/E2 C:\daten\mess.dat" -> "E2_C_daten_mess_dat"), so that ctest
// shows a readable name that stays the same from build to build.
#pragma once

#include <cctype>
#include <string>
#include <vector>

namespace q470::test {

inline std::string ParamName(const std::vector<std::string>& words) {
  std::string name;
  for (const std::string& word : words) {
    for (const char c : word) {
      if (std::isalnum(static_cast<unsigned char>(c))) {
        name += c;
      } else if (!name.empty() && name.back() != '_') {
        name += '_';
      }
    }
    if (!name.empty() && name.back() != '_') name += '_';
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  return name.empty() ? "none" : name;
}

inline std::string ParamName(const std::string& text) {
  return ParamName(std::vector<std::string>{text});
}

}  // namespace q470::test
