/*
 * Message boxes built on QMessageBox. PrepareBox sets what all of them share: icon, title, plain
 * text with normalised line breaks and application modality. ShowOkBox adds a single OK button,
 * and Confirm adds Ja and Nein.
 */
#include "window/funcs.h"

#include <QMessageBox>
#include <QPushButton>

namespace q470::Funcs {

QString DisplayLines(QString text) {
  // "\r\n" has to go first; if the lone "\r" were replaced first, "a\r\nb" would become "a\n\nb".
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

namespace {

void PrepareBox(QMessageBox& box, QMessageBox::Icon icon, const QString& title,
                const QString& text) {
  box.setIcon(icon);
  box.setWindowTitle(title);
  // Plain text: a file name holding "<" must not turn into markup.
  box.setTextFormat(Qt::PlainText);
  box.setText(DisplayLines(text));
  box.setWindowModality(Qt::ApplicationModal);
}

void ShowOkBox(QMessageBox::Icon icon, const QString& title, const QString& text, QWidget* parent) {
  QMessageBox box(parent);
  PrepareBox(box, icon, title, text);
  QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box.setDefaultButton(ok);
  // Escape and the box's close button both count as OK.
  box.setEscapeButton(ok);
  box.exec();
}

}  // namespace

bool Confirm(const QString& text, QWidget* parent) {
  QMessageBox box(parent);
  PrepareBox(box, QMessageBox::Question, QStringLiteral("Bestätigung"), text);
  QPushButton* yes = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
  QPushButton* no = box.addButton(QStringLiteral("&Nein"), QMessageBox::NoRole);
  box.setDefaultButton(yes);
  box.setEscapeButton(no);
  box.exec();
  // Escape or closing the box clicks Nein, so only Ja gives true.
  return box.clickedButton() == yes;
}

void ShowError(const QString& text, QWidget* parent) {
  ShowOkBox(QMessageBox::Critical, QStringLiteral("Fehler"), text, parent);
}

void ShowInfo(const QString& text, QWidget* parent) {
  ShowOkBox(QMessageBox::Information, QStringLiteral("Informationen"), text, parent);
}

}  // namespace q470::Funcs
