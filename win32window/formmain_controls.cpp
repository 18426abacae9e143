// The window's controls, built from the form's description (form/): texts,
// places, sizes, fonts, tab order, scaled to the monitor's DPI. Only what
// Win32 alone needs is decided here.
#include <windows.h>

#include "base/wide_text.h"
#include "form/formmain_form.h"
#include "win32window/control_ids.h"
#include "win32window/dpi.h"
#include "win32window/form_controls.h"
#include "win32window/formmain.h"
#include "win32window/text_size.h"

namespace q470::win32 {

void TFormmain::CreateControls() {
  const form::Form& form = form::Formmain();
  for (const form::Control& control : form.controls) {
    const HWND parent = control.parent.empty() ? handle_ : controls_.at(control.parent);
    const int id = ControlId(control.name);
    HWND made = nullptr;
    switch (control.kind) {
      case form::Kind::Label:
        made = MakeChild(parent, L"STATIC", control.text, SS_LEFT | SS_NOPREFIX | WS_GROUP, id);
        break;
      case form::Kind::FileNameEdit: {
        TFilenameEdit& edit = control.name == "EditFileZum" ? EditFileZum : EditFileVon;
        edit.Create(parent, id, BrowseButtonId(control.name));
        edit.DialogTitle = WideText(control.dialogTitle);
        edit.DefaultExt = WideText(form.fileDefaultExt);
        edit.Filter = WideText(form.fileFilter);
        made = edit.Edit();
        break;
      }
      case form::Kind::RadioGroup:
        made = MakeChild(parent, L"BUTTON", control.text, BS_GROUPBOX | WS_GROUP, id);
        RG1Items = MakeRadioItems(handle_, control);
        break;
      case form::Kind::Panel:
        // A single-line border without bevel; the label inside paints itself.
        made = MakeChild(parent, L"STATIC", "", SS_BLACKFRAME | WS_GROUP, id);
        break;
      case form::Kind::Button:
        made =
            MakeChild(parent, L"BUTTON", control.text, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, id);
        break;
      case form::Kind::List: made = MakeList(parent, control, id); break;
    }
    controls_[control.name] = made;
  }
  Label1 = controls_.at("Label1");
  Labelversion = controls_.at("Labelversion");
  Label2 = controls_.at("Label2");
  Label4 = controls_.at("Label4");
  Label5 = controls_.at("Label5");
  RG1 = controls_.at("RG1");
  Label6 = controls_.at("Label6");
  Panel1 = controls_.at("Panel1");
  LabelStatus = controls_.at("LabelStatus");
  BtSenden = controls_.at("BtSenden");
  BtHolen = controls_.at("BtHolen");
  BtExit = controls_.at("BtExit");
  BtArchiv = controls_.at("BtArchiv");
  SetItemIndex(form::FindControl(form, "RG1")->itemIndex);
  SetTabOrder();
}

HFONT TFormmain::FontOf(std::string_view controlName) const {
  const auto own = fonts_.find(controlName);
  return own != fonts_.end() ? own->second : fonts_.at("");
}

// Every place, size and font for `dpi`; called when the window is made and
// when it moves to a monitor of another DPI.
void TFormmain::LayoutControls(UINT dpi) {
  const form::Form& form = form::Formmain();
  std::map<std::string_view, HFONT> fonts;
  fonts[""] = MakeFont(form.font, dpi);
  for (const form::Control& control : form.controls) {
    if (!control.font.family.empty()) fonts[control.name] = MakeFont(control.font, dpi);
  }
  fonts_.swap(fonts);

  for (const form::Control& control : form.controls) {
    const HWND window = controls_.at(control.name);
    const HFONT font = FontOf(control.name);
    const RECT place = ScaledPlace(control.place, dpi);
    switch (control.kind) {
      case form::Kind::FileNameEdit:
        (control.name == "EditFileZum" ? EditFileZum : EditFileVon).Place(place, font);
        continue;
      case form::Kind::Label: {
        // A label is as large as its text.
        SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        const SIZE size = TextSize(window, font, TextOf(window));
        SetWindowPos(window, nullptr, place.left, place.top, size.cx, size.cy,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        break;
      }
      case form::Kind::RadioGroup: LayoutRadioGroup(window, RG1Items, control, font, dpi); break;
      case form::Kind::Panel:
      case form::Kind::Button:
        SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        Move(window, place);
        break;
      case form::Kind::List:
        SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        Move(window, place);
        LayoutListColumns(window, control, dpi);
        break;
    }
  }
  // Room for the longest progress text, inside the border.
  RECT panel{};
  GetClientRect(Panel1, &panel);
  RECT status{};
  GetWindowRect(LabelStatus, &status);
  SetWindowPos(LabelStatus, nullptr, 0, 0, panel.right - Scaled(8 + 2, dpi),
               status.bottom - status.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

  for (auto& [name, font] : fonts) DeleteObject(font);  // the previous DPI's
  InvalidateRect(handle_, nullptr, TRUE);
}

// Tabbing follows the order of the form's children from top to bottom; the
// radio group's frame goes first, its items right after it.
void TFormmain::SetTabOrder() {
  HWND after = HWND_TOP;
  const auto follow = [&after](HWND next) {
    SetWindowPos(next, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    after = next;
  };
  for (std::string_view name : form::Formmain().tabOrder) {
    follow(controls_.at(name));
    if (controls_.at(name) == RG1) {
      for (HWND item : RG1Items) follow(item);
    }
  }
}

}  // namespace q470::win32
