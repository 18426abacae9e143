// A box a job shows must be on the screen, on a real X display: at once
// when there is no port, and after the job has waited for the device in its
// own loop. What the X server holds is read back, not what Qt believes it
// drew: a box that is mapped but never painted shows the black of a window
// without background.
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "window/file_name_edit.h"
#include "window/formmain.h"
#include "support/files.h"
#include "support/sim_process.h"
#include "window/window_test_main.h"

using q470::TFormmain;

namespace {

struct BoxSeen {
  QString Text;
  bool OnScreen = false;
};

// The screen's pixels where the box is, as the X server has them. Not
// xwd -root: it leaves a top-level window that lies wholly inside another
// one black in its picture, although the screen shows it.
QImage ScreenUnder(const QWidget& box) {
  const QRect place = box.geometry();
  return box.screen()
      ->grabWindow(0, place.x(), place.y(), place.width(), place.height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

bool ScreenShowsBox(QWidget& box) {
  return ScreenUnder(box) == box.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Inside each box's own event loop: waits until the screen shows the box,
// notes whether it did, and presses the box's default button.
class BoxOnScreenWatcher : public QObject {
 public:
  BoxOnScreenWatcher() {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { Check(); });
    timer_.start();
  }

  std::vector<BoxSeen> Boxes;

 private:
  void Check() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || box == handled_) return;
    handled_ = box;
    timer_.stop();  // qWaitFor below runs the loop, and with it this timer
    BoxSeen seen{box->text(), false};
    seen.OnScreen = QTest::qWaitForWindowExposed(box) &&
                    QTest::qWaitFor([box] { return ScreenShowsBox(*box); }, 5000);
    Boxes.push_back(seen);
    if (QPushButton* button = box->defaultButton()) {
      button->click();
    } else {
      box->done(0);
    }
    timer_.start();
  }

  QTimer timer_;
  QPointer<QWidget> handled_;
};

}  // namespace

class BoxOnScreenTest : public QObject {
  Q_OBJECT

 private slots:
  void boxOfAJobIsOnTheScreen_data() {
    QTest::addColumn<bool>("withDevice");
    QTest::addColumn<QString>("firstBox");
    // The window tests' port does not exist: the box comes before any wait.
    QTest::newRow("no port") << false << QStringLiteral("KT470 nicht gefunden");
    // The device is silent on the first record: the box comes after the
    // reply time-out, counted in Timer1's ticks.
    QTest::newRow("no answer after waiting") << true << QStringLiteral("Keine Antwort vom KT470");
  }

  void boxOfAJobIsOnTheScreen() {
    QFETCH(bool, withDevice);
    QFETCH(QString, firstBox);
    const QByteArray noPort = qgetenv("KT470_PORT");
    std::unique_ptr<q470::test::SimProcess> device;
    if (withDevice) {
      device = std::make_unique<q470::test::SimProcess>(
          q470::test::kDeviceMemory.string(), std::vector<std::string>{"--no-answer", "R004"});
      qputenv("KT470_PORT", device->DevicePath().c_str());
    }
    BoxOnScreenWatcher watcher;
    {
      TFormmain form({});
      form.show();
      QVERIFY(QTest::qWaitForWindowExposed(&form));
      form.EditFileVon->SetFileName(folder_.filePath(QStringLiteral("mess.dat")));
      form.BtHolen->click();  // the whole fetch, its boxes answered by the watcher
    }
    qputenv("KT470_PORT", noPort);

    QVERIFY(!watcher.Boxes.empty());
    QVERIFY2(watcher.Boxes.front().Text.startsWith(firstBox),
             qPrintable(watcher.Boxes.front().Text));
    for (const BoxSeen& box : watcher.Boxes) QVERIFY2(box.OnScreen, qPrintable(box.Text));
  }

 private:
  QTemporaryDir folder_;
};

Q470_WINDOW_TEST_MAIN(BoxOnScreenTest)
#include "box_on_screen_test.moc"
