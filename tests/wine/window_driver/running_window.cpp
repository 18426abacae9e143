#include "window_driver/running_window.h"

#include <cstdio>
#include <thread>

#include "win32window/control_ids.h"

namespace q470::driver {

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    Sleep(20);
  }
  return true;
}

std::wstring TextOf(HWND window) {
  // WM_GETTEXT reaches another program's control; GetWindowText would not.
  const auto length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const auto got = SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(text.size()),
                                reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(got));
  return text;
}

RECT PlaceIn(HWND window, HWND parent) {
  RECT place{};
  GetWindowRect(window, &place);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&place), 2);
  return place;
}

RunningWindow::RunningWindow(std::chrono::milliseconds limit) {
  WaitFor(
      [this] {
        form_ = FindWindowW(win32::kFormClass, nullptr);
        return form_ != nullptr && IsWindowVisible(form_);
      },
      limit);
  if (form_ != nullptr) GetWindowThreadProcessId(form_, &processId_);
}

HWND RunningWindow::Control(std::string_view name) const {
  if (name == "LabelStatus") return GetDlgItem(Control("Panel1"), win32::ControlId(name));
  return GetDlgItem(form_, win32::ControlId(name));
}

HWND RunningWindow::RadioItem(int index) const {
  return GetDlgItem(form_, win32::RadioItemId(index));
}

HWND RunningWindow::BrowseButton(std::string_view fileField) const {
  return GetDlgItem(form_, win32::BrowseButtonId(fileField));
}

void RunningWindow::Click(std::string_view button) const {
  PostMessageW(form_, WM_COMMAND, MAKEWPARAM(win32::ControlId(button), BN_CLICKED),
               reinterpret_cast<LPARAM>(Control(button)));
}

bool ClickThrough(HWND parent, int id, const std::function<bool()>& meanwhile) {
  bool returned = false;
  const HWND button = GetDlgItem(parent, id);
  std::thread click([&] {
    DWORD_PTR result = 0;
    returned =
        SendMessageTimeoutW(parent, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                            reinterpret_cast<LPARAM>(button), SMTO_NORMAL, 120000, &result) != 0;
  });
  const bool ok = meanwhile();
  click.join();
  if (!returned) std::printf("the click on control %d did not return\n", id);
  return ok && returned;
}

bool RunningWindow::ClickThrough(std::string_view button,
                                 const std::function<bool()>& meanwhile) const {
  return driver::ClickThrough(form_, win32::ControlId(button), meanwhile);
}

void RunningWindow::SetText(std::string_view control, const std::wstring& text) const {
  SendMessageW(Control(control), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void RunningWindow::ChooseItem(int index) const { SendMessageW(RadioItem(index), BM_CLICK, 0, 0); }

HWND RunningWindow::FindBox(const std::wstring& caption) const {
  struct Search {
    DWORD processId;
    const std::wstring* caption;
    HWND found;
  } search{processId_, &caption, nullptr};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner != s->processId || !IsWindowVisible(window) || TextOf(window) != *s->caption) {
          return TRUE;
        }
        s->found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace q470::driver
