#include "win32window/window_host.h"

#include "base/wide_text.h"
#include "win32window/funcs.h"

namespace q470::win32 {

namespace {

// A COM port opened for synchronous use offers nothing to wait on, so the
// wait for the device ends after this step at the latest and the link asks
// the port; window messages and the timer's ticks end it at once.
constexpr DWORD kPortPollMilliseconds = 5;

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

void WindowHost::ProcessMessages(int /*portFd*/) {
  MsgWaitForMultipleObjectsEx(0, nullptr, kPortPollMilliseconds, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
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
