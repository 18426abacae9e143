#include "window_driver/layout_check.h"

#include "app/version.h"
#include "form/formmain_form.h"
#include "win32window/dpi.h"

namespace q470::driver {

namespace {

using Problems = std::vector<std::string>;

std::string Describe(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " +
         std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

void CheckFrame(const RunningWindow& window, const form::Form& form, UINT dpi, Problems& problems) {
  const std::string caption = Utf8Text(TextOf(window.Form()));
  if (caption != form.caption) problems.push_back("caption \"" + caption + "\"");
  RECT client{};
  GetClientRect(window.Form(), &client);
  if (client.right != win32::Scaled(form.clientWidth, dpi) ||
      client.bottom != win32::Scaled(form.clientHeight, dpi)) {
    problems.push_back("client area " + Describe(client));
  }
  const auto style = GetWindowLongPtrW(window.Form(), GWL_STYLE);
  if ((style & WS_THICKFRAME) != 0) problems.push_back("the frame can be resized");
  if ((style & WS_MAXIMIZEBOX) != 0) problems.push_back("the window has a maximise button");
  if ((style & WS_MINIMIZEBOX) == 0) problems.push_back("the window lacks its minimise button");
}

void CheckControl(const RunningWindow& window, const form::Control& control, UINT dpi,
                  Problems& problems) {
  const std::string name(control.name);
  const HWND handle = window.Control(control.name);
  if (handle == nullptr) {
    problems.push_back(name + " is missing");
    return;
  }
  const HWND parent = GetParent(handle);
  RECT place = PlaceIn(handle, parent);
  if (control.kind == form::Kind::FileNameEdit) {
    // The field and its browse button share the place, the button a square at its right end.
    const HWND browse = window.BrowseButton(control.name);
    const RECT button = browse != nullptr ? PlaceIn(browse, parent) : RECT{};
    const int height = place.bottom - place.top;
    if (browse == nullptr || !IsWindowVisible(browse) || button.left != place.right ||
        button.top != place.top || button.right - button.left != height ||
        button.bottom - button.top != height) {
      problems.push_back(name + ": no browse button at the field's right end (" + Describe(button) +
                         ")");
    }
    UnionRect(&place, &place, &button);
  }
  const bool ownSize = control.place.width == 0 && control.place.height == 0;
  const RECT expected{win32::Scaled(control.place.left, dpi), win32::Scaled(control.place.top, dpi),
                      win32::Scaled(control.place.left + control.place.width, dpi),
                      win32::Scaled(control.place.top + control.place.height, dpi)};
  const bool placeOk = ownSize ? place.left == expected.left && place.top == expected.top &&
                                     place.right > place.left && place.bottom > place.top
                               : EqualRect(&place, &expected) != FALSE;
  if (!placeOk)
    problems.push_back(name + " at " + Describe(place) + ", designed " + Describe(expected));

  std::string text(control.text);
  if (control.name == "Labelversion") text += std::string(" ") + kVersionText;
  const bool hasText = control.kind == form::Kind::Label || control.kind == form::Kind::Button ||
                       control.kind == form::Kind::RadioGroup;
  const std::string shown = Utf8Text(TextOf(handle));
  if (hasText && shown != text) problems.push_back(name + " says \"" + shown + "\"");
  if (!IsWindowVisible(handle)) problems.push_back(name + " is hidden");

  if (control.kind == form::Kind::RadioGroup) {
    for (std::size_t i = 0; i < control.items.size(); ++i) {
      const HWND item = window.RadioItem(static_cast<int>(i));
      const std::string itemName = name + " item " + std::to_string(i);
      if (item == nullptr) {
        problems.push_back(itemName + " is missing");
        continue;
      }
      if (Utf8Text(TextOf(item)) != control.items[i])
        problems.push_back(itemName + " says \"" + Utf8Text(TextOf(item)) + "\"");
      const RECT itemPlace = PlaceIn(item, GetParent(item));
      RECT both{};
      if (!IntersectRect(&both, &itemPlace, &place) || !EqualRect(&both, &itemPlace)) {
        problems.push_back(itemName + " at " + Describe(itemPlace) + " is not inside the group");
      }
    }
    const int columns = control.columns;
    const RECT first = PlaceIn(window.RadioItem(0), window.Form());
    const RECT last =
        PlaceIn(window.RadioItem(static_cast<int>(control.items.size()) - 1), window.Form());
    if (columns == 2 && !(last.left > first.left && last.top == first.top)) {
      problems.push_back(name + ": the last item is not at the top of the second column");
    }
  }
}

// Tab from BtExit all the way round, as the form lists the order.
void CheckTabOrder(const RunningWindow& window, const form::Form& form, Problems& problems) {
  std::vector<HWND> expected;
  for (std::string_view name : form.tabOrder) {
    const form::Control* control = form::FindControl(form, name);
    if (control == nullptr || !form::TakesFocus(control->kind)) continue;
    if (control->kind == form::Kind::RadioGroup) {
      // The group is one stop: its chosen item.
      for (std::size_t i = 0; i < control->items.size(); ++i) {
        const HWND item = window.RadioItem(static_cast<int>(i));
        if (SendMessageW(item, BM_GETCHECK, 0, 0) == BST_CHECKED) expected.push_back(item);
      }
    } else {
      expected.push_back(window.Control(name));
    }
  }
  HWND current = expected.front();
  for (std::size_t step = 1; step <= expected.size(); ++step) {
    current = GetNextDlgTabItem(window.Form(), current, FALSE);
    const HWND wanted = expected[step % expected.size()];
    if (current != wanted) {
      problems.push_back("tab step " + std::to_string(step) + " reaches control " +
                         std::to_string(GetDlgCtrlID(current)) + ", not " +
                         std::to_string(GetDlgCtrlID(wanted)));
      return;
    }
  }
}

}  // namespace

std::vector<std::string> CheckLayout(const RunningWindow& window) {
  const form::Form& form = form::Formmain();
  const UINT dpi = win32::WindowDpi(window.Form());
  Problems problems;
  CheckFrame(window, form, dpi, problems);
  for (const form::Control& control : form.controls) CheckControl(window, control, dpi, problems);
  CheckTabOrder(window, form, problems);
  return problems;
}

}  // namespace q470::driver
