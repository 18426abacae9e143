// The running quillon470.exe as another program sees it: its window, its
// controls by the form's names, their texts and states, and waiting (by
// sleeping) for something to show.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "base/wide_text.h"

namespace q470::driver {

using namespace std::chrono_literals;

// Polls `done` every 20 ms (sleeping) until it holds or `limit` has passed.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 30s);

std::wstring TextOf(HWND window);

// A window's rectangle in the client coordinates of `parent`.
RECT PlaceIn(HWND window, HWND parent);

// The click of the button `id` of `parent`, as the button sends it, from a
// thread of its own, which returns when the click's handler has; `meanwhile`
// runs here in the meantime, to answer what the click shows. False when
// either failed.
bool ClickThrough(HWND parent, int id, const std::function<bool()>& meanwhile);

class RunningWindow {
 public:
  // Waits for the window of class TFormmain to show; Found() tells.
  explicit RunningWindow(std::chrono::milliseconds limit = 30s);
  bool Found() const { return form_ != nullptr; }
  HWND Form() const { return form_; }
  DWORD ProcessId() const { return processId_; }

  // The form's control of that name (LabelStatus inside Panel1 included).
  HWND Control(std::string_view name) const;
  HWND RadioItem(int index) const;
  HWND BrowseButton(std::string_view fileField) const;

  std::string Status() const { return Utf8Text(TextOf(Control("LabelStatus"))); }
  // A button's click, as the button sends it to the form; returns at once.
  void Click(std::string_view button) const;
  // The click sent from a thread of its own, which returns when the click's
  // handler has (when the job it started has ended); `meanwhile` runs here
  // in the meantime, to answer boxes. False when either failed.
  bool ClickThrough(std::string_view button, const std::function<bool()>& meanwhile) const;
  void SetText(std::string_view control, const std::wstring& text) const;
  void ChooseItem(int index) const;

  // A top-level window of the program with this caption (a box), or nullptr.
  HWND FindBox(const std::wstring& caption) const;

 private:
  HWND form_ = nullptr;
  DWORD processId_ = 0;
};

}  // namespace q470::driver
