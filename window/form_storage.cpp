#include "window/form_storage.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <filesystem>
#include <string>

#include "base/protected_links.h"

namespace q470 {

namespace {

// Where QSettings keeps the settings, without making a QSettings (which
// reads the file).
QString SettingsFile() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/Quillon470.conf");
}

QString Name(std::string_view name) {
  return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// The file $XDG_CONFIG_HOME/Quillon470.conf. QSettings keeps texts; file
// names go to and from the file system's bytes.
class QSettingsGroup : public SettingsGroup {
 public:
  QSettingsGroup()
      : settings_(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Quillon470")) {
    settings_.beginGroup(QString::fromLatin1(kSettingsGroup));
  }

  QString FileName() const { return settings_.fileName(); }

  std::optional<std::string> Text(std::string_view name) const override {
    const QVariant value = settings_.value(Name(name));
    if (!value.isValid()) return std::nullopt;
    return QFile::encodeName(value.toString()).toStdString();
  }
  std::optional<int> Number(std::string_view name) const override {
    bool ok = false;
    const int number = settings_.value(Name(name)).toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
  }
  void SetText(std::string_view name, const std::string& text) override {
    settings_.setValue(Name(name), QFile::decodeName(QByteArray(
                                       text.data(), static_cast<qsizetype>(text.size()))));
  }
  void SetNumber(std::string_view name, int number) override {
    settings_.setValue(Name(name), number);
  }

 private:
  QSettings settings_;
};

}  // namespace

QString TFormStorage::Location() { return QSettingsGroup().FileName(); }

std::string TFormStorage::Place() const {
  return SettingsFile().toStdString() + ", [" + kSettingsGroup + "]";
}

// A settings file reached through a link that the kernel's protected_symlinks
// rule would not follow (a stranger's link in a folder everyone may write)
// is neither read nor written: the window then starts as on a first run.
// Checked before QSettings is made, as making it reads the file.
std::unique_ptr<SettingsGroup> TFormStorage::OpenGroup(bool /*forWriting*/) const {
  std::string path = QFile::encodeName(SettingsFile()).toStdString();
  if (!FollowProtectedLinks(path)) return nullptr;
  // A FIFO or a device under the settings' name would block the window's
  // start in QSettings' read: only a regular file, or none yet, is used.
  std::error_code error;
  const auto type = std::filesystem::status(path, error).type();
  if (type != std::filesystem::file_type::regular && type != std::filesystem::file_type::not_found)
    return nullptr;
  return std::make_unique<QSettingsGroup>();
}

}  // namespace q470
