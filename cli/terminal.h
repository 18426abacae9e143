// What the CLI needs from the terminal it writes to: whether standard output
// shows the updating status line (carriage return and the "erase to end of
// line" sequence), and a console that shows the program's UTF-8 text. One
// file per platform.
#pragma once

namespace q470 {

// On Windows this also switches the console to understand the sequence.
bool StdoutIsTerminal();

// While it lives, the console shows UTF-8 text as such (on Windows it takes
// text in its output code page, which is OEM 850 in a German cmd.exe, and
// would show "├£berlauf"); afterwards the console is as it was. Terminals
// elsewhere take UTF-8 already. One per program, for the whole of main.
class Utf8Console {
 public:
  Utf8Console();
  ~Utf8Console();
  Utf8Console(const Utf8Console&) = delete;
  Utf8Console& operator=(const Utf8Console&) = delete;

 private:
  [[maybe_unused]] unsigned previousCodePage_ = 0;  // 0: nothing was switched (Windows)
};

}  // namespace q470
