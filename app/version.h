// The version text shown in the window ("Version 1.2,018") and by --version.
#pragma once

namespace q470 {
inline constexpr char kVersionText[] = "1.2,018";
}
