// The three modal message boxes every job uses to talk to the user.
// Lines in a text are separated by "\r" (or "\r\n" / "\n").
#pragma once

#include <QString>

class QWidget;

namespace q470::Funcs {

// The text with its lines separated by "\n", the only break Qt knows.
QString DisplayLines(QString text);

// "Bestätigung", question icon, "&Ja" and "&Nein"; true only on "&Ja".
bool Confirm(const QString& text, QWidget* parent = nullptr);
// "Fehler", error icon, "OK".
void ShowError(const QString& text, QWidget* parent = nullptr);
// "Informationen", information icon, "OK".
void ShowInfo(const QString& text, QWidget* parent = nullptr);

}  // namespace q470::Funcs
