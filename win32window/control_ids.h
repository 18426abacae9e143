// The Win32 window's control identifiers, derived from the form's table, so
// that a program driving the window (its tests) finds each control by name.
#pragma once

#include <string_view>

#include "form/formmain_form.h"

namespace q470::win32 {

inline constexpr int kFirstControlId = 100;
inline constexpr int kFirstRadioItemId = 300;    // plus the item's index
inline constexpr int kBrowseButtonOffset = 100;  // a file field's browse button, beside it

// The identifier of the control of that name in `form` (the main window's
// or the archive's dialog's); 0 for none.
inline int ControlId(const form::Form& form, std::string_view name) {
  for (std::size_t i = 0; i < form.controls.size(); ++i) {
    if (form.controls[i].name == name) return kFirstControlId + static_cast<int>(i);
  }
  return 0;
}

// The identifier of the main window's control of that name; 0 for none.
inline int ControlId(std::string_view name) { return ControlId(form::Formmain(), name); }

inline int RadioItemId(int index) { return kFirstRadioItemId + index; }

inline int BrowseButtonId(std::string_view fileField) {
  return ControlId(fileField) + kBrowseButtonOffset;
}

// The window class of the main window, which a driver looks for.
inline constexpr wchar_t kFormClass[] = L"TFormmain";
// The archive's dialog is a dialog of the system's class, found by its caption.

}  // namespace q470::win32
