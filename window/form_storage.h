// The per-user settings of the window: the two transfer file names, the
// window's placement and whether fetches are archived, under "Software\Quillon470", group "Main"
// (the registry on Windows, $XDG_CONFIG_HOME/Quillon470.conf elsewhere).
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
  // "Archive=false" switches the archive of fetches off. The window has no
  // control for it and never writes it.
  bool Archive = true;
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
