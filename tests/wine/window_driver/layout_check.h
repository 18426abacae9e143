// The running window, or its archive's dialog, against the form's
// description: caption, fixed frame, client size, each control's place,
// size and text, the browse buttons, the radio items, a list's columns and
// the tab order.
#pragma once

#include <string>
#include <vector>

#include "window_driver/running_window.h"

namespace q470::driver {

// What differs; empty when all is as designed.
std::vector<std::string> CheckLayout(const RunningWindow& window);
// The same for the archive's dialog (form/formarchiv_form.h), its list's
// headings and column widths included.
std::vector<std::string> CheckArchiveLayout(HWND dialog);

}  // namespace q470::driver
