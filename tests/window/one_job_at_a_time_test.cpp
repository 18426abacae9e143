// While a job waits for a device that never answers: the start buttons are
// off, further starts are ignored, a close waits for the job's end, and the
// port is released afterwards. Also the command-line job's waits, which
// need Timer1 to keep ticking.
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "window/file_name_edit.h"
#include "window/form_storage.h"
#include "window/formmain.h"
#include "window/radio_group.h"
#include <QRadioButton>
#include "window/modal_answerer.h"
#include "support/pty_pair.h"
#include "window/window_test_main.h"

using q470::TFormmain;
using q470::test::ModalAnswerer;
using q470::test::PtyPair;

namespace {

const QString kNoAnswer = QStringLiteral("Informationen: Keine Antwort vom KT470");

// What the window looked like in the middle of the job.
struct DuringJob {
  bool running = false;
  bool holenEnabled = true;
  bool sendenEnabled = true;
  bool exitEnabled = false;
  QStringList inputsEnabled;  // of the fields and the file type
  bool browseByKey = false;   // the browse key opened a dialog
  bool portOpen = false;
  int cursorShape = -1;
  bool closeAccepted = true;
  bool visibleAfterClose = false;
};

}  // namespace

class OneJobAtATimeTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { qputenv("KT470_PORT", device_.SlavePath().c_str()); }

  void secondStartIsIgnoredAndCloseWaitsForTheJob() {
    ModalAnswerer answerer;
    TFormmain form({});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QString target = folder_.filePath(QStringLiteral("mess.dat"));
    form.EditFileVon->SetFileName(target);

    DuringJob seen;
    // The first request waits about a second for its answer; look in then.
    QTimer::singleShot(400, &form, [&] {
      seen.running = form.App().JobRunning();
      seen.holenEnabled = form.BtHolen->isEnabled();
      seen.sendenEnabled = form.BtSenden->isEnabled();
      seen.exitEnabled = form.BtExit->isEnabled();
      for (QWidget* input : std::initializer_list<QWidget*>{
               form.EditFileZum, form.EditFileVon, form.RG1, form.RG1->Button(2), form.BtArchiv}) {
        if (input->isEnabled()) seen.inputsEnabled << input->objectName();
      }
      QTest::keyClick(form.EditFileVon, Qt::Key_Down, Qt::AltModifier);
      seen.browseByKey = QApplication::activeModalWidget() != nullptr;
      seen.portOpen = device_.PortHeldOpen();
      if (const QCursor* cursor = QApplication::overrideCursor())
        seen.cursorShape = cursor->shape();
      form.BtHolenClick();
      form.BtSendenClick();
      form.BtArchivClick();
      form.BtHolen->click();
      seen.closeAccepted = form.close();
      seen.visibleAfterClose = form.isVisible();
    });
    form.BtHolen->click();  // the whole fetch runs in here

    QVERIFY(seen.running);
    QVERIFY(!seen.holenEnabled);
    QVERIFY(!seen.sendenEnabled);
    QVERIFY(seen.exitEnabled);
    QCOMPARE(seen.inputsEnabled, QStringList());
    QVERIFY(!seen.browseByKey);
    QVERIFY(seen.portOpen);
    QCOMPARE(seen.cursorShape, int(Qt::WaitCursor));
    QVERIFY(!seen.closeAccepted);
    QVERIFY(seen.visibleAfterClose);

    // One request of one job went out; no confirmation for a second send.
    QCOMPARE(device_.Received(), std::string("R004\r"));
    QCOMPARE(answerer.Lines(), QStringList{kNoAnswer});
    QCOMPARE(answerer.Boxes[0].CursorShape, int(Qt::ArrowCursor));
    QCOMPARE(form.LabelStatus->text(), QStringLiteral("Fehler"));
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QVERIFY(!device_.PortHeldOpen());
    // The close asked for during the job was carried out after it, and stored.
    QVERIFY(!form.isVisible());
    QVERIFY(form.BtHolen->isEnabled());
    QVERIFY(form.BtSenden->isEnabled());
    QVERIFY(form.EditFileVon->isEnabled());
    QVERIFY(form.RG1->isEnabled());
    QVERIFY(form.BtArchiv->isEnabled());
    QCOMPARE(q470::TFormStorage().Restore().EditFileVonFileName,
             QFile::encodeName(target).toStdString());
  }

  void commandLineJobCountsItsTimeOutInTicksAndEndsWithItsStatus() {
    ModalAnswerer answerer;
    const QString target = folder_.filePath(QStringLiteral("cl.dat"));
    TFormmain form({"/E3", QFile::encodeName(target).toStdString()});
    QSignalSpy terminated(&form, &TFormmain::Terminated);
    bool closeAccepted = true;
    QTimer::singleShot(400, &form, [&] { closeAccepted = form.close(); });
    form.show();
    // Without ticks during the job the wait would never end.
    QVERIFY(terminated.wait(20000));
    // The close during the job does not replace the job's exit status.
    QVERIFY(!closeAccepted);
    QCOMPARE(terminated.count(), 1);
    QCOMPARE(terminated.first().first().toInt(), 1);
    QCOMPARE(answerer.Lines(), QStringList{kNoAnswer});
    QCOMPARE(device_.Received(), std::string("R004\r"));
    QVERIFY(!device_.PortHeldOpen());
  }

  void sendAsksFirstAndNeinLeavesEverythingAlone() {
    ModalAnswerer answerer;
    answerer.Choice = QStringLiteral("&Nein");
    TFormmain form({});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.BtSenden->click();
    QCOMPARE(answerer.Boxes.size(), 1u);
    QCOMPARE(answerer.Boxes[0].Title, QStringLiteral("Bestätigung"));
    QCOMPARE(answerer.Boxes[0].Text,
             QStringLiteral("Kundennummern zum KT470 senden ?\n"
                            "ACHTUNG : KUNDENNUMMERN UND MESSDATEN im Gerät \n"
                            "werden vorher gelöscht !"));
    QCOMPARE(device_.Received(), std::string());
    QCOMPARE(form.LabelStatus->text(), QStringLiteral("-"));
  }

 private:
  PtyPair device_;
  QTemporaryDir folder_;
};

Q470_WINDOW_TEST_MAIN(OneJobAtATimeTest)
#include "one_job_at_a_time_test.moc"
