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

QFont DefaultWindowFont() { return DesignedFont(form::Formmain().font); }

QFont DesignedFont(const form::Font& font) {
  if (font.family.empty()) return DefaultWindowFont();
  if (font.family == "Arial") return ArialFont(font.pixels, font.bold);
  const QString family =
      QString::fromUtf8(font.family.data(), static_cast<qsizetype>(font.family.size()));
  return SansFont({family, "Microsoft Sans Serif", "Liberation Sans", "Arimo", "DejaVu Sans"},
                  font.pixels, font.bold);
}

}  // namespace q470
