// The window's settings (formlogic/form_settings.h) in the file
// $XDG_CONFIG_HOME/Quillon470.conf, group "Main", through QSettings.
#pragma once

#include <memory>

#include <QString>

#include "formlogic/form_settings.h"

namespace q470 {

class TFormStorage : public SettingsStore {
 public:
  // Where the settings live.
  static QString Location();
  // The file and its group "[Main]".
  std::string Place() const override;

 protected:
  std::unique_ptr<SettingsGroup> OpenGroup(bool forWriting) const override;
};

}  // namespace q470
