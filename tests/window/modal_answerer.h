// Answers the modal boxes that the window shows, the way a user would, and
// records each one: title, text, icon and button texts.
#pragma once

#include <functional>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

namespace q470::test {

struct ShownBox {
  QString Title;
  QString Text;
  QMessageBox::Icon Icon = QMessageBox::NoIcon;
  QStringList Buttons;
  int CursorShape = -1;  // the override cursor while the box was up; -1 none

  // "Fehler: KT470 nicht gefunden", as the CLI prints a box.
  QString Line() const { return Title + QStringLiteral(": ") + Text; }
};

class ModalAnswerer : public QObject {
 public:
  ModalAnswerer() {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { Answer(); });
    timer_.start();
  }

  std::vector<ShownBox> Boxes;
  // The button clicked in a box that offers it; otherwise "OK".
  QString Choice = QStringLiteral("&Ja");
  // Called for a modal widget that is no message box (a file dialog).
  std::function<void(QWidget*)> OnOtherModal;

  QStringList Lines() const {
    QStringList lines;
    for (const ShownBox& box : Boxes) lines << box.Line();
    return lines;
  }

 private:
  void Answer() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || modal == handled_) return;
    handled_ = modal;
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box == nullptr) {
      if (OnOtherModal) OnOtherModal(modal);
      return;
    }
    ShownBox shown{box->windowTitle(), box->text(), box->icon(), {}, -1};
    if (const QCursor* cursor = QApplication::overrideCursor()) shown.CursorShape = cursor->shape();
    QAbstractButton* choice = nullptr;
    QAbstractButton* ok = nullptr;
    for (QAbstractButton* button : box->buttons()) {
      shown.Buttons << button->text();
      if (button->text() == Choice) choice = button;
      if (button->text() == QStringLiteral("OK")) ok = button;
    }
    Boxes.push_back(shown);
    if (choice == nullptr) choice = ok;
    if (choice != nullptr) {
      choice->click();
    } else {
      box->done(0);
    }
  }

  QTimer timer_;
  QPointer<QWidget> handled_;
};

}  // namespace q470::test
