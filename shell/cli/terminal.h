// Whether standard output is a terminal that shows the updating status line
// (carriage return and the "erase to end of line" sequence). One file per
// platform.
#pragma once

namespace q470 {

// On Windows this also switches the console to understand the sequence.
bool StdoutIsTerminal();

}  // namespace q470
