// main() for the window tests: the offscreen platform, and settings, data
// and runtime folders in a fresh temporary folder, all set before the first
// QSettings use so no test ever sees or changes the user's own settings.
#pragma once

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#define Q470_WINDOW_TEST_MAIN(TestClass)                                                         \
  int main(int argc, char* argv[]) {                                                             \
    QTemporaryDir home;                                                                          \
    if (!home.isValid()) return 2;                                                               \
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {           \
      const QString folder = home.filePath(QString::fromLatin1(name));                           \
      QDir().mkpath(folder);                                                                     \
      QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);     \
      qputenv(name, QFile::encodeName(folder));                                                  \
    }                                                                                            \
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen"); \
    QApplication application(argc, argv);                                                        \
    TestClass test;                                                                              \
    return QTest::qExec(&test, argc, argv);                                                      \
  }
