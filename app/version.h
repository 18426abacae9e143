// The version text shown in the window ("Version 1.2,018") and by --version.
// CMake makes it from the project's version (CMakeLists.txt), the only one.
#pragma once

namespace q470 {
inline constexpr char kVersionText[] = Q470_VERSION_TEXT;
}
