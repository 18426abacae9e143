// The window's settings per user, in the registry key
// HKEY_CURRENT_USER\Software\Quillon470\Main: the two file names (REG_SZ
// "EditFileVon_FileName", "EditFileZum_FileName"), the frame's position
// (REG_DWORD "Formmain_Left", "Formmain_Top", signed) and whether it was
// minimised (REG_SZ "Formmain_ShowState": "Normal" or "Minimized"). A value
// "Archive" of "false" (REG_SZ, or REG_DWORD 0) switches the archive of
// fetches off; the window has no control for it and never writes it.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace q470::win32 {

struct FormSettings {
  std::wstring EditFileVonFileName;
  std::wstring EditFileZumFileName;
  std::optional<POINT> Position;  // the frame's top left corner
  bool Minimized = false;
  bool Archive = true;
};

class TFormStorage {
 public:
  // False in command-line mode: an unattended run leaves the settings alone.
  bool Active = true;

  FormSettings Restore() const;
  void Save(const FormSettings& settings) const;
};

}  // namespace q470::win32
