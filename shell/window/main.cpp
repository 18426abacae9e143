// quillon470: the window. With a job switch on the command line it runs
// that job unattended and ends with the job's exit status.
#include <string>
#include <vector>

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "shell/window/formmain.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);  // takes Qt's own options out of argv

  // The file dialog's own buttons in German, where the translations exist.
  QTranslator qtTexts;
  if (qtTexts.load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(&qtTexts);
  }

  std::vector<std::string> parameters(argv + 1, argv + argc);
  q470::TFormmain Formmain(std::move(parameters));
  QObject::connect(&Formmain, &q470::TFormmain::Terminated, &application,
                   [](int exitStatus) { QCoreApplication::exit(exitStatus); });
  Formmain.show();
  return QApplication::exec();
}
