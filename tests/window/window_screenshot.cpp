// Writes a picture of the window, as it looks after start, to the file
// named on the command line (build/screenshots/main-window.png).
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>

#include "window/formmain.h"

int main(int argc, char* argv[]) {
  QTemporaryDir home;  // fresh settings: the window as a first start shows it
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  if (argc != 2) {
    qCritical("usage: window_screenshot OUTPUT.png");
    return 2;
  }
  const QString output = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(QFileInfo(output).absolutePath());

  q470::TFormmain form({});
  form.show();
  if (!QTest::qWaitForWindowExposed(&form)) return 1;
  QTest::qWait(50);  // let the first paint settle
  if (!form.grab().save(output)) {
    qCritical("cannot write %s", qPrintable(output));
    return 1;
  }
  return 0;
}
