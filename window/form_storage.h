// The per-user settings of the window: the two transfer file names and the
// window's placement, under "Software\Quillon470", group "Main" (the
// registry on Windows, $XDG_CONFIG_HOME/Quillon470.conf elsewhere).
#pragma once

#include <optional>

#include <QPoint>
#include <QString>

namespace q470 {

struct FormSettings {
  QString EditFileVonFileName;
  QString EditFileZumFileName;
  std::optional<QPoint> Position;  // the frame's top-left corner
  bool Minimized = false;
};

class TFormStorage {
 public:
  // Switched off in command-line mode: nothing is written then.
  bool Active = true;

  FormSettings Restore() const;
  // Does nothing while not Active.
  void Save(const FormSettings& settings) const;
  // Where the settings live (a file path, or a registry path on Windows).
  static QString Location();
};

}  // namespace q470
