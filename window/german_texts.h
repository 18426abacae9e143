// Qt's own texts (file dialog, context menus, standard buttons) in German.
#pragma once

class QTranslator;

namespace q470 {

// Loads Qt's German translations into `translator` and installs it; false
// when they are not there (Debian: qt6-translations-l10n), and Qt's own
// texts then stay English.
bool InstallGermanQtTexts(QTranslator& translator);

}  // namespace q470
