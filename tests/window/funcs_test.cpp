// The three message boxes: titles, icons, buttons, and what Confirm returns.
#include <QMessageBox>
#include <QTest>

#include "window/funcs.h"
#include "window/modal_answerer.h"
#include "window/window_test_main.h"

namespace Funcs = q470::Funcs;
using q470::test::ModalAnswerer;

class FuncsTest : public QObject {
  Q_OBJECT

 private slots:
  void boxesHaveTheirTitleIconAndButtons() {
    ModalAnswerer answerer;
    answerer.Choice = QStringLiteral("&Nein");
    Funcs::Confirm(QStringLiteral("Frage"));
    Funcs::ShowError(QStringLiteral("KT470 nicht gefunden"));
    Funcs::ShowInfo(QStringLiteral("Keine Antwort vom KT470"));
    QCOMPARE(answerer.Boxes.size(), 3u);
    const q470::test::ShownBox& confirm = answerer.Boxes[0];
    QCOMPARE(confirm.Line(), QStringLiteral("Bestätigung: Frage"));
    QCOMPARE(confirm.Icon, QMessageBox::Question);
    QCOMPARE(confirm.Buttons, QStringList({"&Ja", "&Nein"}));
    const q470::test::ShownBox& error = answerer.Boxes[1];
    QCOMPARE(error.Line(), QStringLiteral("Fehler: KT470 nicht gefunden"));
    QCOMPARE(error.Icon, QMessageBox::Critical);
    QCOMPARE(error.Buttons, QStringList({"OK"}));
    const q470::test::ShownBox& info = answerer.Boxes[2];
    QCOMPARE(info.Line(), QStringLiteral("Informationen: Keine Antwort vom KT470"));
    QCOMPARE(info.Icon, QMessageBox::Information);
    QCOMPARE(info.Buttons, QStringList({"OK"}));
  }

  void confirmIsTrueOnlyOnJa() {
    ModalAnswerer answerer;
    answerer.Choice = QStringLiteral("&Ja");
    QVERIFY(Funcs::Confirm(QStringLiteral("Senden ?")));
    answerer.Choice = QStringLiteral("&Nein");
    QVERIFY(!Funcs::Confirm(QStringLiteral("Senden ?")));
  }

  void confirmClosedWithEscapeIsNo() {
    QTimer::singleShot(50, [] {
      QWidget* box = QApplication::activeModalWidget();
      QVERIFY(box != nullptr);
      QTest::keyClick(box, Qt::Key_Escape);
    });
    QVERIFY(!Funcs::Confirm(QStringLiteral("Senden ?")));
  }

  void carriageReturnsSeparateLines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("CR") << "eins\rzwei \rdrei"
                        << "eins\nzwei \ndrei";
    QTest::newRow("CR LF") << "eins\r\nzwei"
                           << "eins\nzwei";
  }
  void carriageReturnsSeparateLines() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    ModalAnswerer answerer;
    Funcs::ShowInfo(text);
    QCOMPARE(answerer.Boxes.size(), 1u);
    QCOMPARE(answerer.Boxes[0].Text, shown);
  }
};

Q470_WINDOW_TEST_MAIN(FuncsTest)
#include "funcs_test.moc"
