#include "win32window/window_host.h"

#include "base/wide_text.h"
#include "win32window/funcs.h"

namespace q470::win32 {

namespace {

// The hourglass shows at once, not only when the mouse moves next.
void ShowCursorOf(bool busy) { SetCursor(LoadCursorW(nullptr, busy ? IDC_WAIT : IDC_ARROW)); }

}  // namespace

WindowHost::WindowHost(std::function<void(MSG&)> dispatch) : dispatch_(std::move(dispatch)) {}

WindowHost::~WindowHost() { SetBusyCursor(false); }

void WindowHost::SetStatus(const std::string& text) {
  if (StatusLabel == nullptr) return;
  SetWindowTextW(StatusLabel, WideText(text).c_str());
  UpdateWindow(StatusLabel);
}

void WindowHost::SetBusyCursor(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  ShowCursorOf(busy);
}

// While a box is up the form is disabled and the pointer is the arrow.
bool WindowHost::Confirm(const std::string& text) { return Funcs::Confirm(WideText(text), Form); }

void WindowHost::ErrorBox(const std::string& text) { Funcs::ShowError(WideText(text), Form); }

void WindowHost::InfoBox(const std::string& text) { Funcs::ShowInfo(WideText(text), Form); }

// Waits for the port's event (a reply's CR has arrived; -1 when there is
// none) and the window's messages together. The form's 100 ms timer is a
// message, so the ticks end the wait too.
void WindowHost::ProcessMessages(int portWait) {
  const HANDLE port = portWait != -1 ? LongToHandle(portWait) : nullptr;
  const DWORD ended =
      MsgWaitForMultipleObjectsEx(port != nullptr ? 1 : 0, port != nullptr ? &port : nullptr,
                                  INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  // An event that cannot be waited on would end every wait at once: the
  // messages alone then, the ticks among them.
  if (ended == WAIT_FAILED) {
    MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // For the loop that owns it, once the job has ended.
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    dispatch_(message);
  }
}

}  // namespace q470::win32
