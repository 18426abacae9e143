#include <unistd.h>

#include "shell/cli/terminal.h"

namespace q470 {

bool StdoutIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

}  // namespace q470
