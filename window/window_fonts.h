// The window's fonts. The designed fonts are Windows fonts; where they are
// missing, a sans font of the same metrics stands in (Liberation Sans is
// metric-compatible with Arial).
#pragma once

#include <QFont>

namespace q470 {

// Arial at `pixels` height, or the stand-in.
QFont ArialFont(int pixels, bool bold);
// The window's default font: "MS Sans Serif", 11 px, or a sans stand-in.
QFont DefaultWindowFont();

}  // namespace q470
