#include "window/form_storage.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <string>

#ifndef Q_OS_WIN
#include "base/protected_links.h"
#endif

namespace q470 {

namespace {

// The registry key HKEY_CURRENT_USER\Software\Quillon470 on Windows (named
// in full: with an organisation alone Qt would pick its OrganizationDefaults
// subkey), the file $XDG_CONFIG_HOME/Quillon470.conf elsewhere.
QSettings OpenSettings() {
#ifdef Q_OS_WIN
  return QSettings(QStringLiteral("HKEY_CURRENT_USER\\Software\\Quillon470"),
                   QSettings::NativeFormat);
#else
  return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Quillon470"));
#endif
}

// A settings file reached through a link that the kernel's protected_symlinks
// rule would not follow (a stranger's link in a folder everyone may write)
// is neither read nor written: the window then starts as on a first run.
// Checked before QSettings is made, as making it reads the file.
#ifdef Q_OS_WIN
bool SettingsFileUsable() { return true; }
#else
bool SettingsFileUsable() {
  std::string path =
      QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                        QStringLiteral("/Quillon470.conf"))
          .toStdString();
  return FollowProtectedLinks(path);
}
#endif

const QString kGroup = QStringLiteral("Main");
const QString kFileVon = QStringLiteral("EditFileVon_FileName");
const QString kFileZum = QStringLiteral("EditFileZum_FileName");
const QString kLeft = QStringLiteral("Formmain_Left");
const QString kTop = QStringLiteral("Formmain_Top");
const QString kShowState = QStringLiteral("Formmain_ShowState");
const QString kMinimized = QStringLiteral("Minimized");
const QString kNormal = QStringLiteral("Normal");
const QString kArchive = QStringLiteral("Archive");

}  // namespace

FormSettings TFormStorage::Restore() const {
  FormSettings result;
  if (!SettingsFileUsable()) return result;
  QSettings settings = OpenSettings();
  settings.beginGroup(kGroup);
  result.EditFileVonFileName = settings.value(kFileVon).toString();
  result.EditFileZumFileName = settings.value(kFileZum).toString();
  bool leftOk = false;
  bool topOk = false;
  const int left = settings.value(kLeft).toInt(&leftOk);
  const int top = settings.value(kTop).toInt(&topOk);
  if (leftOk && topOk) result.Position = QPoint(left, top);
  result.Minimized = settings.value(kShowState).toString() == kMinimized;
  result.Archive = settings.value(kArchive, true).toBool();
  return result;
}

void TFormStorage::Save(const FormSettings& s) const {
  if (!Active) return;
  if (!SettingsFileUsable()) return;
  QSettings settings = OpenSettings();
  settings.beginGroup(kGroup);
  settings.setValue(kFileVon, s.EditFileVonFileName);
  settings.setValue(kFileZum, s.EditFileZumFileName);
  if (s.Position) {
    settings.setValue(kLeft, s.Position->x());
    settings.setValue(kTop, s.Position->y());
  }
  settings.setValue(kShowState, s.Minimized ? kMinimized : kNormal);
}

QString TFormStorage::Location() { return OpenSettings().fileName(); }

}  // namespace q470
