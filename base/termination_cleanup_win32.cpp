// Windows calls a console control handler on a thread of its own. The
// temporary file may be open on the main thread then; it is opened with
// FILE_SHARE_DELETE, so deleting it here only marks it, and it goes when
// the ending process closes it. Returning FALSE passes the event on to the
// default handler, which ends the process (STATUS_CONTROL_C_EXIT).
#include <windows.h>

#include "base/termination_cleanup.h"
#include "base/termination_slots.h"
#include "base/wide_text.h"

namespace q470 {

namespace {

BOOL WINAPI RemoveOnEnd(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      termination::RemoveNoted([](const char* name) { DeleteFileW(WideText(name).c_str()); });
      break;
    default: break;
  }
  return FALSE;
}

}  // namespace

// A console program started with Ctrl+C ignored (start /b ... from a batch
// file with it switched off) gets no CTRL_C_EVENT at all: nothing to keep.
void RemoveTemporaryFilesOnTermination() { SetConsoleCtrlHandler(RemoveOnEnd, TRUE); }

RemovedOnTermination::RemovedOnTermination(const std::string& path)
    : slot_(termination::Note(path)) {}

RemovedOnTermination::~RemovedOnTermination() { termination::Forget(slot_); }

}  // namespace q470
