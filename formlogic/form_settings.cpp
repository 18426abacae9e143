/*
 * Maps FormSettings to and from named values in one SettingsGroup that the subclass's OpenGroup
 * opens. Restore falls back on FormSettings' defaults for any value missing, or for every value
 * when no group opens. Save writes every value except Archive, and only while Active.
 */
#include "formlogic/form_settings.h"

namespace q470 {

namespace {

constexpr std::string_view kFileVon = "EditFileVon_FileName";
constexpr std::string_view kFileZum = "EditFileZum_FileName";
constexpr std::string_view kLeft = "Formmain_Left";
constexpr std::string_view kTop = "Formmain_Top";
constexpr std::string_view kShowState = "Formmain_ShowState";
constexpr std::string_view kArchive = "Archive";
constexpr char kMinimized[] = "Minimized";
constexpr char kNormal[] = "Normal";

// Accepts "0", or "false" with its letters in any case: OR-ing with 0x20 lowers each ASCII
// capital, so "FALSE" and "False" both match.
bool IsFalse(const std::string& text) {
  if (text == "0") return true;
  if (text.size() != 5) return false;
  const std::string_view no = "false";
  for (std::size_t i = 0; i < no.size(); ++i) {
    if ((text[i] | 0x20) != no[i]) return false;
  }
  return true;
}

// Only a plain "no" switches the archive off; anything else keeps it on.
bool ArchiveOn(const SettingsGroup& group) {
  // A readable number decides first, 0 off and any other number on; only when no number is stored
  // is the text tried.
  if (const std::optional<int> number = group.Number(kArchive)) return *number != 0;
  const std::optional<std::string> text = group.Text(kArchive);
  return !(text && IsFalse(*text));
}

}  // namespace

FormSettings SettingsStore::Restore() const {
  FormSettings settings;
  const std::unique_ptr<SettingsGroup> group = OpenGroup(false);
  if (!group) return settings;
  settings.EditFileVonFileName = group->Text(kFileVon).value_or("");
  settings.EditFileZumFileName = group->Text(kFileZum).value_or("");
  const std::optional<int> left = group->Number(kLeft);
  const std::optional<int> top = group->Number(kTop);
  // Position is set only when both left and top are stored; either one alone leaves it empty, and
  // the designed place is used.
  if (left && top) settings.Position = ScreenPoint{*left, *top};
  settings.Archive = ArchiveOn(*group);
  return settings;
}

void SettingsStore::Save(const FormSettings& settings) const {
  if (!Active) return;
  const std::unique_ptr<SettingsGroup> group = OpenGroup(true);
  if (!group) return;
  group->SetText(kFileVon, settings.EditFileVonFileName);
  group->SetText(kFileZum, settings.EditFileZumFileName);
  // Without a position, the stored left and top are left as they were rather than erased.
  if (settings.Position) {
    group->SetNumber(kLeft, settings.Position->x);
    group->SetNumber(kTop, settings.Position->y);
  }
  // The show state is stored as text, "Minimized" or "Normal", never as a number.
  group->SetText(kShowState, settings.Minimized ? kMinimized : kNormal);
}

}  // namespace q470
