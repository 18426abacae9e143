// The window's settings (formlogic/form_settings.h) in the registry key
// HKEY_CURRENT_USER\Software\Quillon470\Main: texts as REG_SZ (file names
// in UTF-16), numbers as REG_DWORD (signed).
#pragma once

#include <memory>

#include "formlogic/form_settings.h"

namespace q470::win32 {

class TFormStorage : public SettingsStore {
 public:
  // "HKEY_CURRENT_USER\Software\Quillon470\Main".
  std::string Place() const override;

 protected:
  std::unique_ptr<SettingsGroup> OpenGroup(bool forWriting) const override;
};

}  // namespace q470::win32
