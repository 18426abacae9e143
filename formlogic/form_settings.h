// The window's settings per user, written once for both windows: the two
// transfer file names, the frame's position and whether it was minimised,
// under "Software\Quillon470", group "Main" (the registry on Windows, the
// file $XDG_CONFIG_HOME/Quillon470.conf elsewhere). A value "Archive" of
// false or 0 switches the archive of fetches off; the window has no control
// for it and never writes it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace q470 {

struct ScreenPoint {
  int x = 0;
  int y = 0;
  bool operator==(const ScreenPoint&) const = default;
};

struct FormSettings {
  std::string EditFileVonFileName;  // as the file system's bytes
  std::string EditFileZumFileName;
  std::optional<ScreenPoint> Position;  // the frame's top left corner
  // Written as "Formmain_ShowState" for whoever reads the settings; never
  // read back: the window always opens normal, at the place it had before
  // it was minimised.
  bool Minimized = false;
  bool Archive = true;
};

// The group "Main" as a toolkit keeps it: texts (the file system's bytes
// for file names) and signed numbers, by the names below.
class SettingsGroup {
 public:
  virtual ~SettingsGroup() = default;
  virtual std::optional<std::string> Text(std::string_view name) const = 0;
  virtual std::optional<int> Number(std::string_view name) const = 0;
  virtual void SetText(std::string_view name, const std::string& text) = 0;
  virtual void SetNumber(std::string_view name, int number) = 0;
};

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;

  // Switched off in command-line mode: an unattended run writes nothing.
  bool Active = true;

  // Nothing stored, or a store that cannot be used: the first run's settings.
  FormSettings Restore() const;
  // Does nothing while not Active.
  void Save(const FormSettings& settings) const;

 protected:
  // The group, opened for reading or for writing; nullptr when it can't be.
  virtual std::unique_ptr<SettingsGroup> OpenGroup(bool forWriting) const = 0;
};

// Where the settings live under the user's own: the registry key below
// HKEY_CURRENT_USER, the file's name elsewhere; then the group.
inline constexpr char kSettingsKey[] = "Software\\Quillon470";
inline constexpr char kSettingsGroup[] = "Main";

}  // namespace q470
