// The window's fonts. The designed fonts are Windows fonts; where they are
// missing, a sans font of the same metrics stands in (Liberation Sans is
// metric-compatible with Arial).
#pragma once

#include <QFont>

#include "form/formmain_form.h"

namespace q470 {

// Arial at `pixels` height, or the stand-in.
QFont ArialFont(int pixels, bool bold);
// The window's default font as the form gives it ("MS Sans Serif", 11 px),
// or a sans stand-in.
QFont DefaultWindowFont();
// A font of the form, or its stand-in; one without a family is the window's.
QFont DesignedFont(const form::Font& font);

}  // namespace q470
