// The running window against the form's description: caption, fixed frame,
// client size, each control's place, size and text, the browse buttons, the
// radio items and the tab order.
#pragma once

#include <string>
#include <vector>

#include "window_driver/running_window.h"

namespace q470::driver {

// What differs; empty when all is as designed.
std::vector<std::string> CheckLayout(const RunningWindow& window);

}  // namespace q470::driver
