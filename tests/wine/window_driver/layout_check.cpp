/*
 * Compares a live window with its form description and collects each difference as one line of
 * text. CheckLayout and CheckArchiveLayout pair a window handle with its form in Shown, and
 * CheckForm checks the frame, then each control in the form's table order, then the tab order.
 * Every check uses the DPI read from the window, so designed sizes are scaled before they are
 * compared. Controls are found through the identifiers the form's table gives them, nested
 * controls through their parent's handle. The checks append to one shared list and go on, so a run
 * reports problems from every part; only the tab walk stops at its first wrong step.
 */
#include "window_driver/layout_check.h"

#include "app/version.h"
#include "form/formarchiv_form.h"
#include "form/formmain_form.h"
#include "win32window/control_ids.h"
#include "win32window/dpi.h"
#include "window_driver/remote_list.h"

namespace q470::driver {

namespace {

using Problems = std::vector<std::string>;

// A window of the program made from `form`, its controls found by the
// identifiers the form's table gives them.
struct Shown {
  HWND root;
  const form::Form& form;

  // Resolves the parent chain recursively: a control that names a parent is looked up under that
  // parent's handle, one without a parent under root. A name missing from the form yields null.
  HWND Control(std::string_view name) const {
    const form::Control* control = form::FindControl(form, name);
    if (control == nullptr) return nullptr;
    const HWND parent = control->parent.empty() ? root : Control(control->parent);
    return GetDlgItem(parent, win32::ControlId(form, name));
  }
  // Radio items are looked up under root by their index, not under the group control.
  HWND RadioItem(int index) const { return GetDlgItem(root, win32::RadioItemId(index)); }
  HWND BrowseButton(std::string_view field) const {
    // A browse button's identifier is its field's identifier plus a fixed offset.
    return GetDlgItem(root, win32::ControlId(form, field) + win32::kBrowseButtonOffset);
  }
};

// Gives "left,top widthxheight"; for example {10,20,110,45} becomes "10,20 100x25".
std::string Describe(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " +
         std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

// The main window can be minimised; a dialog cannot.
void CheckFrame(const Shown& window, bool minimisable, UINT dpi, Problems& problems) {
  const form::Form& form = window.form;
  const std::string caption = Utf8Text(TextOf(window.root));
  if (caption != form.caption) problems.push_back("caption \"" + caption + "\"");
  RECT client{};
  GetClientRect(window.root, &client);
  if (client.right != win32::Scaled(form.clientWidth, dpi) ||
      client.bottom != win32::Scaled(form.clientHeight, dpi)) {
    problems.push_back("client area " + Describe(client));
  }
  const auto style = GetWindowLongPtrW(window.root, GWL_STYLE);
  if ((style & WS_THICKFRAME) != 0) problems.push_back("the frame can be resized");
  if ((style & WS_MAXIMIZEBOX) != 0) problems.push_back("the window has a maximise button");
  // Comparing two bools catches both cases: a missing box on the main window and a surplus box on
  // a dialog.
  if (((style & WS_MINIMIZEBOX) != 0) != minimisable)
    problems.push_back(minimisable ? "the window lacks its minimise button"
                                   : "the dialog has a minimise button");
}

// A list's headings and their widths.
void CheckList(HWND handle, const form::Control& control, UINT dpi, Problems& problems) {
  const std::string name(control.name);
  const RemoteList list(handle);
  if (!list.Usable()) {
    problems.push_back(name + ": its columns cannot be read");
    return;
  }
  // The form's items are the list's headings, so the column count must match how many there are.
  if (list.Columns() != static_cast<int>(control.items.size()))
    problems.push_back(name + " has " + std::to_string(list.Columns()) + " columns");
  for (std::size_t i = 0; i < control.items.size(); ++i) {
    const int column = static_cast<int>(i);
    const std::string heading = Utf8Text(list.Heading(column));
    if (heading != control.items[i])
      problems.push_back(name + " column " + std::to_string(i) + " says \"" + heading + "\"");
    // columnWidths is indexed like items, so it needs at least as many entries.
    if (list.ColumnWidth(column) != win32::Scaled(control.columnWidths[i], dpi))
      problems.push_back(name + " column " + std::to_string(i) + " is " +
                         std::to_string(list.ColumnWidth(column)) + " wide");
  }
}

void CheckControl(const Shown& window, const form::Control& control, UINT dpi, Problems& problems) {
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
    // Example: a field from 10,20 to 210,42 is 22 high, so its button must span 210,20 to 232,42,
    // a 22x22 square.
    const int height = place.bottom - place.top;
    if (browse == nullptr || !IsWindowVisible(browse) || button.left != place.right ||
        button.top != place.top || button.right - button.left != height ||
        button.bottom - button.top != height) {
      problems.push_back(name + ": no browse button at the field's right end (" + Describe(button) +
                         ")");
    }
    // From here on, place covers the field and its button together, and that union is what the
    // designed place is compared with.
    UnionRect(&place, &place, &button);
  }
  // Zero width and height in the form mean the control sizes itself. Only its top-left corner is
  // then compared, and it only needs a positive size.
  const bool ownSize = control.place.width == 0 && control.place.height == 0;
  if (control.kind == form::Kind::List) CheckList(handle, control, dpi, problems);
  // Right and bottom are scaled from the designed sums of position and size, not from a scaled
  // size added to a scaled edge.
  const RECT expected{win32::Scaled(control.place.left, dpi), win32::Scaled(control.place.top, dpi),
                      win32::Scaled(control.place.left + control.place.width, dpi),
                      win32::Scaled(control.place.top + control.place.height, dpi)};
  const bool placeOk = ownSize ? place.left == expected.left && place.top == expected.top &&
                                     place.right > place.left && place.bottom > place.top
                               : EqualRect(&place, &expected) != FALSE;
  if (!placeOk)
    problems.push_back(name + " at " + Describe(place) + ", designed " + Describe(expected));

  std::string text(control.text);
  // The version label shows its designed text, then a space and the version text.
  if (control.name == "Labelversion") text += std::string(" ") + kVersionText;
  // Only labels, buttons and radio groups have their text compared; other kinds are checked for
  // place and visibility only.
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
      // An item lies wholly inside the group only when its intersection with the group's place
      // equals its own rectangle.
      if (!IntersectRect(&both, &itemPlace, &place) || !EqualRect(&both, &itemPlace)) {
        problems.push_back(itemName + " at " + Describe(itemPlace) + " is not inside the group");
      }
    }
    const int columns = control.columns;
    // Both items are measured in root coordinates. With two columns, the last item must lie right
    // of the first on the same top edge, at the top of the second column.
    const RECT first = PlaceIn(window.RadioItem(0), window.root);
    const RECT last =
        PlaceIn(window.RadioItem(static_cast<int>(control.items.size()) - 1), window.root);
    if (columns == 2 && !(last.left > first.left && last.top == first.top)) {
      problems.push_back(name + ": the last item is not at the top of the second column");
    }
  }
}

// Tab from the first stop all the way round, as the form lists the order.
void CheckTabOrder(const Shown& window, Problems& problems) {
  const form::Form& form = window.form;
  std::vector<HWND> expected;
  for (std::string_view name : form.tabOrder) {
    const form::Control* control = form::FindControl(form, name);
    // Names missing from the form and kinds that take no focus add no stop.
    if (control == nullptr || !form::TakesFocus(control->kind)) continue;
    if (control->kind == form::Kind::RadioGroup) {
      // The group is one stop: its chosen item.
      for (std::size_t i = 0; i < control->items.size(); ++i) {
        const HWND item = window.RadioItem(static_cast<int>(i));
        // A radio group is one stop, its checked item; a group with nothing checked adds no stop.
        if (SendMessageW(item, BM_GETCHECK, 0, 0) == BST_CHECKED) expected.push_back(item);
      }
    } else {
      expected.push_back(window.Control(name));
    }
  }
  // The walk starts at the first stop and takes as many steps as there are stops. Each step must
  // reach expected[step % size], so the last step wraps back: with three stops, steps 1, 2 and 3
  // expect indices 1, 2 and 0.
  HWND current = expected.front();
  for (std::size_t step = 1; step <= expected.size(); ++step) {
    current = GetNextDlgTabItem(window.root, current, FALSE);
    const HWND wanted = expected[step % expected.size()];
    if (current != wanted) {
      problems.push_back("tab step " + std::to_string(step) + " reaches control " +
                         std::to_string(GetDlgCtrlID(current)) + ", not " +
                         std::to_string(GetDlgCtrlID(wanted)));
      // Only the first wrong step is reported, since every later step would start from the wrong
      // control.
      return;
    }
  }
}

}  // namespace

namespace {

Problems CheckForm(const Shown& window, bool minimisable) {
  // The DPI is read once from the window and used for all of its scaled comparisons.
  const UINT dpi = win32::WindowDpi(window.root);
  Problems problems;
  CheckFrame(window, minimisable, dpi, problems);
  for (const form::Control& control : window.form.controls)
    CheckControl(window, control, dpi, problems);
  CheckTabOrder(window, problems);
  return problems;
}

}  // namespace

std::vector<std::string> CheckLayout(const RunningWindow& window) {
  // The main window must have a minimise box.
  return CheckForm(Shown{window.Form(), form::Formmain()}, true);
}

std::vector<std::string> CheckArchiveLayout(HWND dialog) {
  // The archive dialog must not have a minimise box.
  return CheckForm(Shown{dialog, form::Formarchiv()}, false);
}

}  // namespace q470::driver
