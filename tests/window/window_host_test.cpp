// The window's waits: woken by port input or by a timer tick, never
// spinning, not even on a port that has hung up; and the texts the core
// hands over, decoded for display.
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "window/window_host.h"
#include "support/pty_pair.h"
#include "window/window_test_main.h"

using q470::WindowHost;
using q470::test::PtyPair;

namespace {

// Opens the slave end of a pseudo-terminal as the port would, in raw mode
// so that single bytes arrive without waiting for a line end.
class OpenPort {
 public:
  explicit OpenPort(const std::string& path)
      : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK)) {
    termios mode{};
    if (fd_ >= 0 && ::tcgetattr(fd_, &mode) == 0) {
      ::cfmakeraw(&mode);
      ::tcsetattr(fd_, TCSANOW, &mode);
    }
  }
  ~OpenPort() {
    if (fd_ >= 0) ::close(fd_);
  }
  OpenPort(const OpenPort&) = delete;
  OpenPort& operator=(const OpenPort&) = delete;
  int Fd() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

class WindowHostTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    tick_.setTimerType(Qt::PreciseTimer);
    connect(&tick_, &QTimer::timeout, this, [this] { ++ticks_; });
  }
  void init() {
    ticks_ = 0;
    tick_.setInterval(100);
    QTest::failOnWarning(QRegularExpression(QStringLiteral("QSocketNotifier")));
    QCoreApplication::processEvents();  // nothing left pending
  }
  void cleanup() { tick_.stop(); }

  void inputOnThePortEndsTheWait() {
    PtyPair device;
    OpenPort port(device.SlavePath());
    QVERIFY(port.Fd() >= 0);
    tick_.setInterval(60000);  // only the port can end this wait
    tick_.start();
    device.Send("0");
    host_.ProcessMessages(port.Fd());
    QCOMPARE(ticks_, 0);
  }

  void aSilentPortWaitsForTheTick() {
    PtyPair device;
    OpenPort port(device.SlavePath());
    tick_.start();
    QCOMPARE(WaitsUntilTick(port.Fd()), 1);
  }

  void aHungUpPortEndsOneWaitAndLeavesNoWatcherBehind() {
    PtyPair device;
    OpenPort port(device.SlavePath());
    device.HangUp();
    tick_.start();
    host_.ProcessMessages(port.Fd());  // wakes at once: the link then sees the hang-up
    // The next waits are woken by the tick alone, not by the dead port.
    QCOMPARE(WaitsUntilTick(-1), 1);
  }

  void statusTextsAreDecodedForDisplay_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::newRow("UTF-8 message") << QByteArray(
                                          "Speicherfehler / -\xC3\x9C"
                                          "berlauf")
                                   << "Speicherfehler / -Überlauf";
    QTest::newRow("code page 1252 name") << QByteArray("Datei M\xFCller.dat") << "Datei Müller.dat";
    QTest::newRow("counter") << QByteArray("Messdaten 12") << "Messdaten 12";
  }
  void statusTextsAreDecodedForDisplay() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QLabel status;
    host_.StatusLabel = &status;
    host_.SetStatus(bytes.toStdString());
    QCOMPARE(status.text(), shown);
    host_.StatusLabel = nullptr;
  }

  void busyCursorIsSetOnceAndRestored() {
    host_.SetBusyCursor(true);
    host_.SetBusyCursor(true);
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    host_.SetBusyCursor(false);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
  }

 private:
  // How many waits it takes until the next tick; a spinning wait takes
  // thousands.
  int WaitsUntilTick(int portFd) {
    const int start = ticks_;
    int waits = 0;
    while (ticks_ == start) {
      host_.ProcessMessages(portFd);
      ++waits;
    }
    return waits;
  }

  QWidget window_;
  WindowHost host_{&window_};
  QTimer tick_;
  int ticks_ = 0;
};

Q470_WINDOW_TEST_MAIN(WindowHostTest)
#include "window_host_test.moc"
