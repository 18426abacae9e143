// The two file names and the window's place, kept per user between runs in
// $XDG_CONFIG_HOME/Quillon470.conf, group "Main".
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QSettings>
#include <QTest>
#include <filesystem>
#include <limits>
#include <string>

#include "window/file_name_edit.h"
#include "window/form_storage.h"
#include "window/formmain.h"
#include "support/stranger_links.h"
#include "support/temp_folder.h"
#include "window/window_test_main.h"

using q470::TFormmain;

class SettingsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { QFile::remove(q470::TFormStorage::Location()); }

  void settingsLiveInTheUsersConfigFolder() {
    QCOMPARE(
        q470::TFormStorage::Location(),
        QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath(QStringLiteral("Quillon470.conf")));
  }

  void namesAndPlaceAreKeptBetweenRuns() {
    const QString von = QStringLiteral("/daten/Messdaten Müller.dat");
    const QString zum = QStringLiteral("/daten/kunden.dat");
    {
      TFormmain first({});
      first.show();
      QVERIFY(QTest::qWaitForWindowExposed(&first));
      first.EditFileVon->SetFileName(von);
      first.EditFileZum->SetFileName(zum);
      first.move(120, 90);
      QVERIFY(first.close());
    }
    QSettings stored(q470::TFormStorage::Location(), QSettings::IniFormat);
    QCOMPARE(stored.value("Main/EditFileVon_FileName").toString(), von);
    QCOMPARE(stored.value("Main/EditFileZum_FileName").toString(), zum);
    QCOMPARE(stored.value("Main/Formmain_Left").toInt(), 120);
    QCOMPARE(stored.value("Main/Formmain_Top").toInt(), 90);
    QCOMPARE(stored.value("Main/Formmain_ShowState").toString(), QStringLiteral("Normal"));

    TFormmain second({});
    second.show();
    QVERIFY(QTest::qWaitForWindowExposed(&second));
    QCOMPARE(second.EditFileVon->FileName(), von);
    QCOMPARE(second.EditFileZum->FileName(), zum);
    QCOMPARE(second.pos(), QPoint(120, 90));
  }

  // Only "Archive=false" switches the archive off; the window never writes
  // the setting, so closing it keeps what the user put there.
  void archiveSettingSwitchesTheArchive() {
    const struct {
      const char* stored;  // nullptr: no such line
      bool archived;
    } cases[] = {{nullptr, true}, {"false", false}, {"true", true}};
    for (const auto& c : cases) {
      QFile::remove(q470::TFormStorage::Location());
      if (c.stored != nullptr) {
        QSettings(q470::TFormStorage::Location(), QSettings::IniFormat)
            .setValue("Main/Archive", QString::fromLatin1(c.stored));
      }
      {
        TFormmain form({});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.App().ArchiveEnabled, c.archived);
        QVERIFY(form.close());
      }
      const QVariant kept =
          QSettings(q470::TFormStorage::Location(), QSettings::IniFormat).value("Main/Archive");
      QCOMPARE(kept.isValid(), c.stored != nullptr);
    }
  }

  void firstStartUsesTheDesignedPlace() {
    TFormmain form({});
    form.show();
    QCOMPARE(form.pos(), QPoint(464, 227));
    QCOMPARE(form.EditFileVon->FileName(), QString());
  }

  // A screen that is gone, and places whose title bar lies beyond any
  // coordinate (a settings file edited by hand): the on-screen test itself
  // must not overflow.
  void aPlaceOffEveryScreenFallsBackToTheDesignedOne() {
    constexpr int kMax = std::numeric_limits<int>::max();
    for (const q470::ScreenPoint place :
         {q470::ScreenPoint{-5000, 9000}, q470::ScreenPoint{kMax, 90}, q470::ScreenPoint{120, kMax},
          q470::ScreenPoint{kMax - 39, kMax - 9}}) {
      q470::FormSettings stored;
      stored.Position = place;
      q470::TFormStorage().Save(stored);
      TFormmain form({});
      form.show();
      QCOMPARE(form.pos(), QPoint(464, 227));
    }
  }

  // A settings file that is a stranger's link in a sticky folder everyone
  // may write is not followed (the kernel's protected_symlinks rule, kept
  // whatever the system's setting): the window starts as on a first run,
  // works, and the file the link names keeps every byte when it closes.
  void aStrangersLinkAsTheSettingsFileIsNeitherReadNorWritten() {
    if (::geteuid() != 0) QSKIP("giving a link to another user needs root");
    const QString location = q470::TFormStorage::Location();
    const std::filesystem::path configFolder = QFileInfo(location).absolutePath().toStdString();
    const q470::test::TempFolder elsewhere("settings-target");
    const std::string target =
        elsewhere.Write("Quillon470.conf", "[Main]\nEditFileVon_FileName=/geheim/fremd.dat\n");
    const auto configMode = std::filesystem::status(configFolder).permissions();
    q470::test::MakeStickyOpenFolder(configFolder);
    QVERIFY(q470::test::MakeLinkOwnedBy(q470::test::kNobody, target, location.toStdString()));
    {
      TFormmain form({});
      form.show();
      QVERIFY(QTest::qWaitForWindowExposed(&form));
      QCOMPARE(form.EditFileVon->FileName(), QString());
      QCOMPARE(form.pos(), QPoint(464, 227));
      form.EditFileVon->SetFileName(QStringLiteral("neu.dat"));
      QVERIFY(form.close());
    }
    const bool stillALink = std::filesystem::is_symlink(location.toStdString());
    QFile::remove(location);
    std::filesystem::permissions(configFolder, configMode);
    QVERIFY(stillALink);
    QFile written(QString::fromStdString(target));
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray("[Main]\nEditFileVon_FileName=/geheim/fremd.dat\n"));
  }

  // A FIFO under the settings' name would block QSettings' read for ever:
  // the window starts as on a first run and leaves the FIFO alone.
  void aFifoAsTheSettingsFileIsNeitherReadNorWritten() {
    const std::string location = q470::TFormStorage::Location().toStdString();
    QVERIFY(::mkfifo(location.c_str(), 0600) == 0);
    {
      TFormmain form({});
      form.show();
      QVERIFY(QTest::qWaitForWindowExposed(&form));
      QCOMPARE(form.pos(), QPoint(464, 227));
      form.EditFileVon->SetFileName(QStringLiteral("neu.dat"));
      QVERIFY(form.close());
    }
    const bool stillAFifo = std::filesystem::is_fifo(location);
    QFile::remove(QString::fromStdString(location));
    QVERIFY(stillAFifo);
  }

  void storageSwitchedOffWritesNothing() {
    q470::TFormStorage storage;
    storage.Active = false;
    q470::FormSettings settings;
    settings.EditFileVonFileName = "x.dat";
    storage.Save(settings);
    QVERIFY(!QFile::exists(q470::TFormStorage::Location()));
  }
};

Q470_WINDOW_TEST_MAIN(SettingsTest)
#include "settings_test.moc"
