#include "window/window_fonts.h"

#include <QStringList>

namespace q470 {

namespace {

QFont SansFont(const QStringList& families, int pixels, bool bold) {
  QFont font;
  font.setFamilies(families);
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

}  // namespace

QFont ArialFont(int pixels, bool bold) {
  return SansFont({"Arial", "Liberation Sans", "Arimo", "DejaVu Sans"}, pixels, bold);
}

QFont DefaultWindowFont() {
  return SansFont(
      {"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans", "Arimo", "DejaVu Sans"}, 11,
      false);
}

}  // namespace q470
