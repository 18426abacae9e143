// A Windows console shows "ESC [ K" as text unless its virtual-terminal
// processing is on (Windows 10 and later can switch it on). Output that goes
// to a file, a pipe or NUL is no console: it gets only the final status.
// The console decodes our bytes by its output code page, which belongs to the
// console, not to us: cmd.exe keeps whatever we leave behind.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <cstdio>

#include "cli/terminal.h"

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif

namespace q470 {

namespace {

// For Ctrl+C and a closed console window: they end the program without
// running the destructor.
std::atomic<UINT> codePageToRestore{0};

BOOL WINAPI RestoreCodePageOnBreak(DWORD) {
  const UINT previous = codePageToRestore.exchange(0);
  if (previous != 0) SetConsoleOutputCP(previous);
  return FALSE;  // the default handling still ends the program
}

bool IsConsole(std::FILE* stream) {
  DWORD mode = 0;
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

// A text-mode stream may translate what it writes to a console by the C
// library's locale, one byte at a time (Wine's msvcrt always does), which
// breaks every UTF-8 sequence: the bytes go out unchanged instead, in one
// write per flush so that no sequence is cut. The console starts a new line
// at a bare LF; files and pipes keep their CR LF.
void PassBytesUnchanged(std::FILE* stream) {
  if (!IsConsole(stream)) return;
  _setmode(_fileno(stream), _O_BINARY);
  std::setvbuf(stream, nullptr, _IOFBF, 64 * 1024);
}

}  // namespace

bool StdoutIsTerminal() {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (out == INVALID_HANDLE_VALUE || out == nullptr || GetConsoleMode(out, &mode) == 0)
    return false;
  if ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0) return true;
  return SetConsoleMode(out, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

// Without a console GetConsoleOutputCP gives 0 and there is nothing to do.
// Before the first output, which fixes a stream's buffer.
Utf8Console::Utf8Console() {
  const UINT previous = GetConsoleOutputCP();
  if (previous == 0 || SetConsoleOutputCP(CP_UTF8) == 0) return;
  previousCodePage_ = previous;
  codePageToRestore = previous;
  SetConsoleCtrlHandler(RestoreCodePageOnBreak, TRUE);
  PassBytesUnchanged(stdout);
  PassBytesUnchanged(stderr);
}

Utf8Console::~Utf8Console() {
  if (previousCodePage_ == 0) return;
  // What is still buffered is shown in UTF-8 too.
  std::fflush(stdout);
  std::fflush(stderr);
  SetConsoleCtrlHandler(RestoreCodePageOnBreak, FALSE);
  codePageToRestore = 0;
  SetConsoleOutputCP(previousCodePage_);
}

}  // namespace q470
