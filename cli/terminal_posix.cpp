#include <unistd.h>

#include "cli/terminal.h"

namespace q470 {

bool StdoutIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

// The terminal decodes by its own locale; there is nothing to switch.
Utf8Console::Utf8Console() = default;
Utf8Console::~Utf8Console() = default;

}  // namespace q470
