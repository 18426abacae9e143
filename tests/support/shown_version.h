// The version as the programs show it ("1.2,018" for 1.2.18: minor, a comma,
// the patch in three digits), made here from the project's version in
// CMakeLists.txt by a way of its own, so that a test compares the programs'
// text with what it should be, not with the same constant.
#pragma once

#include <cstdio>
#include <string>

namespace q470::test {

inline std::string ShownVersion() {
  unsigned major = 0;
  unsigned minor = 0;
  unsigned patch = 0;
  std::sscanf(Q470_PROJECT_VERSION, "%u.%u.%u", &major, &minor, &patch);
  char text[40];
  std::snprintf(text, sizeof text, "%u.%u,%03u", major, minor, patch);
  return text;
}

}  // namespace q470::test
