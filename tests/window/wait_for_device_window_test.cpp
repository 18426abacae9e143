// The window's command-line mode with "--wait": the status says "Warte auf
// KT470 …" with the inputs off while the port in KT470_PORT is not there,
// the job runs once kt470-sim makes that link, a close ends the wait at
// once, and after the time the box and status are today's. The checks run
// from a timer, inside the wait's own event processing.
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include "support/files.h"
#include "support/sim_process.h"
#include "window/formmain.h"
#include "window/modal_answerer.h"
#include "window/window_test_main.h"

using q470::TFormmain;
using q470::test::ModalAnswerer;

namespace {

const QString kWaiting = QStringLiteral("Warte auf KT470 …");

// Calls `step` every 20 ms while it lives, from the event loop.
class Every20ms {
 public:
  explicit Every20ms(std::function<void()> step) {
    QObject::connect(&timer_, &QTimer::timeout, [step] { step(); });
    timer_.start(20);
  }

 private:
  QTimer timer_;
};

}  // namespace

class WaitForDeviceWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    QFile::remove(Port());
    QFile::remove(Out());
    qputenv("KT470_PORT", QFile::encodeName(Port()));
  }

  void theJobRunsOnceThePortAppears() {
    ModalAnswerer answerer;
    TFormmain form(Parameters("600"));
    QSignalSpy terminated(&form, &TFormmain::Terminated);
    std::unique_ptr<q470::test::SimProcess> device;
    bool inputsOff = false;
    bool exitOn = false;
    Every20ms plugIn([&] {
      if (device || form.LabelStatus->text() != kWaiting) return;
      inputsOff = !form.BtHolen->isEnabled() && !form.BtSenden->isEnabled();
      exitOn = form.BtExit->isEnabled();
      device = std::make_unique<q470::test::SimProcess>(
          q470::test::kDeviceMemory.string(),
          std::vector<std::string>{"--link", Port().toStdString()});
    });
    form.show();
    // Far less than the wait's ten minutes: the port's appearance, not the
    // last look at the end, starts the job.
    QVERIFY(terminated.wait(60000));

    QVERIFY(device);
    QVERIFY(inputsOff);
    QVERIFY(exitOn);
    QCOMPARE(terminated.first().first().toInt(), 0);
    QCOMPARE(answerer.Lines(), QStringList{});
    QCOMPARE(form.LabelStatus->text(), QStringLiteral("Fertig"));
    QVERIFY(q470::test::ReadFile(Out().toStdString()) ==
            q470::test::ExpectedFile("ziv_E3/expected/mess.dat"));
  }

  void aCloseEndsTheWait() {
    ModalAnswerer answerer;
    TFormmain form(Parameters("600"));
    QSignalSpy terminated(&form, &TFormmain::Terminated);
    bool closed = false;
    Every20ms closeIt([&] {
      if (closed || form.LabelStatus->text() != kWaiting) return;
      closed = true;
      form.close();
    });
    form.show();
    // Far less than the wait's ten minutes.
    QVERIFY(terminated.wait(30000));

    QVERIFY(closed);
    QCOMPARE(terminated.first().first().toInt(), 2);
    QCOMPARE(answerer.Lines(), QStringList{NotThereBox()});
    QCOMPARE(form.LabelStatus->text(), QStringLiteral("Fehler"));
    QVERIFY(!QFile::exists(Out()));
  }

  void afterTheTimeTheBoxOfToday() {
    ModalAnswerer answerer;
    TFormmain form(Parameters("1"));
    QSignalSpy terminated(&form, &TFormmain::Terminated);
    bool sawWaiting = false;
    Every20ms look([&] { sawWaiting = sawWaiting || form.LabelStatus->text() == kWaiting; });
    form.show();
    QVERIFY(terminated.wait(30000));

    QVERIFY(sawWaiting);
    QCOMPARE(terminated.first().first().toInt(), 2);
    QCOMPARE(answerer.Lines(), QStringList{NotThereBox()});
  }

 private:
  QString Port() const { return folder_.filePath(QStringLiteral("kt470")); }
  QString Out() const { return folder_.filePath(QStringLiteral("mess.dat")); }
  QString NotThereBox() const {
    return QStringLiteral("Fehler: KT470 nicht gefunden\nDie Schnittstelle ") + Port() +
           QStringLiteral(" gibt es nicht (angegeben in der Umgebungsvariablen KT470_PORT).");
  }
  std::vector<std::string> Parameters(const char* seconds) const {
    return {"--wait", seconds, "/E3", QFile::encodeName(Out()).toStdString()};
  }

  QTemporaryDir folder_;
};

Q470_WINDOW_TEST_MAIN(WaitForDeviceWindowTest)
#include "wait_for_device_window_test.moc"
