// quillon470: the window. With a job switch on the command line it runs
// that job unattended and ends with the job's exit status.
#include <string>
#include <vector>

#include <QApplication>
#include <QIcon>
#include <QTranslator>

#include "base/termination_cleanup.h"
#include "window/formmain.h"
#include "window/german_texts.h"

int main(int argc, char* argv[]) {
  q470::RemoveTemporaryFilesOnTermination();  // a logout's SIGTERM during a save
  QApplication application(argc, argv);       // takes Qt's own options out of argv
  // The installed desktop entry and icon (a build tree has neither: no icon).
  QGuiApplication::setDesktopFileName(QStringLiteral(Q470_APP_ID));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("quillon470")));

  QTranslator qtTexts;
  if (!q470::InstallGermanQtTexts(qtTexts)) {
    qWarning("Qt's German texts are not installed (qt6-translations-l10n): dialogs stay English");
  }

  std::vector<std::string> parameters(argv + 1, argv + argc);
  q470::TFormmain Formmain(std::move(parameters));
  QObject::connect(&Formmain, &q470::TFormmain::Terminated, &application,
                   [](int exitStatus) { QCoreApplication::exit(exitStatus); });
  Formmain.show();
  return QApplication::exec();
}
