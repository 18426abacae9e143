// A modal dialog in the middle of a fetch, on a real X display: its own
// event loop keeps the link from reading while the ticks count the time-out
// down. The reply that arrived meanwhile must still be read, and the fetch
// must end as if nothing had happened.
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "window/file_name_edit.h"
#include "window/formmain.h"
#include "support/files.h"
#include "support/sim_process.h"
#include "window/modal_answerer.h"
#include "window/window_test_main.h"

using q470::TFormmain;

class DialogDuringJobTest : public QObject {
  Q_OBJECT

 private slots:
  void fetchOutlivesADialogOfTwoSeconds() {
    q470::test::SimProcess device(q470::test::kDeviceMemory.string(), {"--pace"});
    qputenv("KT470_PORT", device.DevicePath().c_str());
    q470::test::ModalAnswerer answerer;  // records any box; the dialog below is no box
    TFormmain form({});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QString target = folder_.filePath(QStringLiteral("mess.dat"));
    form.EditFileVon->SetFileName(target);

    // Once the records are being read, a dialog stays open for two seconds,
    // twice the reply time-out.
    bool dialogShown = false;
    QTimer watch;
    watch.setInterval(5);
    connect(&watch, &QTimer::timeout, &form, [&] {
      if (dialogShown || !form.LabelStatus->text().startsWith(QStringLiteral("Messdaten"))) return;
      dialogShown = true;
      QDialog dialog(&form);
      dialog.setWindowTitle(QStringLiteral("Dazwischen"));
      QTimer::singleShot(2000, &dialog, &QDialog::accept);
      dialog.exec();
    });
    watch.start();
    form.BtHolen->click();  // the whole fetch runs in here
    watch.stop();

    QVERIFY(dialogShown);
    QCOMPARE(answerer.Lines(), QStringList());
    QCOMPARE(form.LabelStatus->text(), QStringLiteral("Fertig"));
    QCOMPARE(q470::test::ReadFile(QFile::encodeName(target).toStdString()),
             q470::test::ExpectedFile("kompatibel_E/expected/mess.dat"));
  }

 private:
  QTemporaryDir folder_;
};

Q470_WINDOW_TEST_MAIN(DialogDuringJobTest)
#include "dialog_during_job_test.moc"
