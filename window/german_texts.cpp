/*
 * Loads and installs Qt's German translations for Qt's own texts.
 */
#include "window/german_texts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace q470 {

// The translator must outlive its use, because Qt keeps only a pointer to it.
bool InstallGermanQtTexts(QTranslator& translator) {
  if (!translator.load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    return false;
  }
  return QCoreApplication::installTranslator(&translator);
}

}  // namespace q470
