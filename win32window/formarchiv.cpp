/*
 * Runs the archive dialog as a modal Win32 dialog whose controls come from the form description.
 * Show builds an empty template and passes this object through DialogBoxIndirectParamW; DialogProc
 * keeps the pointer in DWLP_USER and routes messages to HandleMessage. On WM_INITDIALOG the
 * controls are created, laid out at the window's DPI and centred before the logic's FormShow runs.
 * The logic then drives the dialog through the FormarchivFace overrides, which fill and select
 * list rows, read and set the radio group, enable buttons, ask for a file name and end the dialog.
 */
#include "win32window/formarchiv.h"

#include <commctrl.h>

#include "app/desktop_open.h"
#include "base/wide_text.h"
#include "form/formarchiv_form.h"
#include "win32window/control_ids.h"
#include "win32window/dpi.h"
#include "win32window/file_name_edit.h"
#include "win32window/form_controls.h"
#include "win32window/funcs.h"
#include "win32window/text_size.h"

namespace q470::win32 {

namespace {

// Control ids are looked up by name in the form description each time.
int IdOf(std::string_view name) { return ControlId(form::Formarchiv(), name); }

// Column 0 inserts a new row at that index and the other columns set texts of an existing row, so
// column 0 has to be written first for each row.
void SetCell(HWND list, int row, int column, const std::string& text) {
  std::wstring wide = WideText(text);
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = row;
  item.iSubItem = column;
  item.pszText = wide.data();
  SendMessageW(list, column == 0 ? LVM_INSERTITEMW : LVM_SETITEMTEXTW,
               column == 0 ? 0 : static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

// A row of -1 applies the state to every row; only the bits in mask change.
void SetRowState(HWND list, int row, UINT state, UINT mask) {
  LVITEMW item{};
  item.stateMask = mask;
  item.state = state;
  SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

}  // namespace

TFormarchiv::TFormarchiv(AppCore& app, WindowHost& host, const FormarchivSetup& setup)
    : logic_(*this, app, setup, OpenOnDesktop), host_(host) {}

TFormarchiv::~TFormarchiv() {
  if (font_ != nullptr) DeleteObject(font_);
}

// Blocks until EndDialog; the template vector lives for the whole call.
void TFormarchiv::Show(HWND owner) {
  const std::vector<WORD> dialogTemplate = DialogTemplate(WideText(form::Formarchiv().caption));
  DialogBoxIndirectParamW(GetModuleHandleW(nullptr),
                          reinterpret_cast<const DLGTEMPLATE*>(dialogTemplate.data()), owner,
                          DialogProc, reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK TFormarchiv::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<TFormarchiv*>(lParam);
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    self->handle_ = dialog;
  }
  // Messages that arrive before WM_INITDIALOG find no pointer yet and get the dialog manager's
  // default handling.
  auto* self = reinterpret_cast<TFormarchiv*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (self == nullptr) return FALSE;
  if (message == WM_NCDESTROY) {
    // Clearing the pointer and handle_ lets a late Close do nothing once the window is gone.
    SetWindowLongPtrW(dialog, DWLP_USER, 0);
    self->handle_ = nullptr;
    return FALSE;
  }
  return self->HandleMessage(message, wParam, lParam);
}

INT_PTR TFormarchiv::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      // host_.Form names this dialog while it is open and gets its earlier value back at
      // WM_DESTROY.
      boxOwnerBefore_ = host_.Form;
      host_.Form = handle_;
      CreateControls();
      LayoutControls(WindowDpi(handle_));
      CentreOverOwner(handle_);
      logic_.FormShow();
      SetFocus(ListAbrufe);
      // Returning FALSE from WM_INITDIALOG stops the dialog manager from moving focus away from
      // the list.
      return FALSE;  // the focus is set
    case WM_COMMAND: HandleCommand(LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      LRESULT result = 0;
      if (header->hwndFrom != ListAbrufe || !HandleListNotify(*header, lParam, result))
        return FALSE;
      // A dialog procedure returns a notification's result through DWLP_MSGRESULT, not through its
      // return value.
      SetWindowLongPtrW(handle_, DWLP_MSGRESULT, result);
      return TRUE;
    }
    // The controls and frame are laid out again at the DPI that TakeDpiChange gives.
    case WM_DPICHANGED: LayoutControls(TakeDpiChange(handle_, wParam, lParam)); return TRUE;
    case WM_DESTROY: host_.Form = boxOwnerBefore_; return FALSE;
  }
  return FALSE;
}

void TFormarchiv::HandleCommand(int id, int code) {
  // Escape and the close box send IDCANCEL.
  if (id == IDCANCEL) logic_.BtSchliessenClick();
  // Radio items and other controls that send other notification codes stop here.
  if (code != BN_CLICKED) return;
  if (id == IdOf("BtErstellen")) logic_.BtErstellenClick();
  if (id == IdOf("BtOrdner")) logic_.BtOrdnerClick();
  if (id == IdOf("BtSchliessen")) logic_.BtSchliessenClick();
}

bool TFormarchiv::HandleListNotify(const NMHDR& header, LPARAM lParam, LRESULT& result) {
  switch (header.code) {
    case LVN_ITEMCHANGING: {
      // A damaged image's row is never chosen, by mouse or keys.
      const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
      // Only a row becoming selected is checked, so removing a selection from any row is still
      // allowed.
      const bool chosenNow = (change->uChanged & LVIF_STATE) != 0 &&
                             (change->uNewState & LVIS_SELECTED) != 0 &&
                             (change->uOldState & LVIS_SELECTED) == 0;
      // TRUE refuses the change: arrowing onto a row the logic can't choose leaves the selection
      // where it was.
      result = chosenNow && !logic_.CanChoose(change->iItem) ? TRUE : FALSE;
      return true;
    }
    case LVN_ITEMCHANGED: {
      const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
      // Focus-only changes are ignored. Moving the selection produces two notifications, one for
      // the row losing it and one for the row gaining it, so ListAbrufeChange can run twice per
      // move.
      if ((change->uChanged & LVIF_STATE) != 0 &&
          ((change->uNewState ^ change->uOldState) & LVIS_SELECTED) != 0) {
        logic_.ListAbrufeChange();
      }
      return false;
    }
    case NM_DBLCLK: {
      const auto* activated = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
      // iItem is -1 when the double click lands outside the rows; it is passed on as it is.
      logic_.ListAbrufeDblClick(activated->iItem);
      return false;
    }
    case NM_CUSTOMDRAW: {
      auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
      if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
        // Asking for per-item notifications at prepaint is what makes the CDDS_ITEMPREPAINT stage
        // below arrive.
        result = CDRF_NOTIFYITEMDRAW;
        return true;
      }
      if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
        const auto row = static_cast<std::size_t>(draw->nmcd.dwItemSpec);
        // Rows the logic can't choose are drawn in the system's grey text colour; everything else
        // is drawn as usual.
        if (!logic_.CanChoose(static_cast<int>(row))) draw->clrText = GetSysColor(COLOR_GRAYTEXT);
        result = CDRF_DODEFAULT;
        return true;
      }
      return false;
    }
  }
  return false;
}

void TFormarchiv::CreateControls() {
  const form::Form& form = form::Formarchiv();
  for (const form::Control& control : form.controls) {
    const int id = IdOf(control.name);
    HWND made = nullptr;
    switch (control.kind) {
      case form::Kind::Label:
        // SS_NOPREFIX shows ampersands in label texts as they are instead of as mnemonics.
        made = MakeChild(handle_, L"STATIC", control.text, SS_LEFT | SS_NOPREFIX | WS_GROUP, id);
        break;
      case form::Kind::List: made = MakeList(handle_, control, id); break;
      case form::Kind::RadioGroup:
        made = MakeChild(handle_, L"BUTTON", control.text, BS_GROUPBOX | WS_GROUP, id);
        RGTypItems = MakeRadioItems(handle_, control);
        break;
      case form::Kind::Button: {
        // "Transferdatei erstellen" is what Enter presses where no button has the focus.
        const DWORD kind = control.name == "BtErstellen" ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        made = MakeChild(handle_, L"BUTTON", control.text, kind | WS_TABSTOP | WS_GROUP, id);
        break;
      }
      case form::Kind::FileNameEdit:
      case form::Kind::Panel: break;  // the dialog has none
    }
    // Kinds that make no window are stored as null, and LayoutControls skips them.
    controls_[control.name] = made;
  }
  // at throws when the form description has no control of one of these names.
  Label1 = controls_.at("Label1");
  ListAbrufe = controls_.at("ListAbrufe");
  LabelHinweis = controls_.at("LabelHinweis");
  RGTyp = controls_.at("RGTyp");
  BtErstellen = controls_.at("BtErstellen");
  BtOrdner = controls_.at("BtOrdner");
  BtSchliessen = controls_.at("BtSchliessen");
  // DM_SETDEFID makes the dialog manager treat BtErstellen as the default button.
  SendMessageW(handle_, DM_SETDEFID, static_cast<WPARAM>(IdOf("BtErstellen")), 0);
}

// Every place, size and font at `dpi`, then the frame around the designed
// client area where the dialog stands: it is centred over the main window
// once, as it opens; after a DPI change it stays where Windows put it.
void TFormarchiv::LayoutControls(UINT dpi) {
  const form::Form& form = form::Formarchiv();
  // A new font is made for each layout; the previous one is deleted only after every control has
  // been switched to the new one.
  const HFONT font = MakeFont(form.font, dpi);
  for (const form::Control& control : form.controls) {
    const HWND window = controls_.at(control.name);
    if (window == nullptr) continue;
    const RECT place = ScaledPlace(control.place, dpi);
    switch (control.kind) {
      case form::Kind::Label: {
        SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        // A label with a designed width keeps that box; one with width 0 gets exactly the size of
        // its text.
        if (control.place.width > 0) {
          Move(window, place);  // the static control breaks the lines
          break;
        }
        const SIZE size = TextSize(window, font, TextOf(window));
        SetWindowPos(window, nullptr, place.left, place.top, size.cx, size.cy,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        break;
      }
      case form::Kind::RadioGroup: LayoutRadioGroup(window, RGTypItems, control, font, dpi); break;
      case form::Kind::List:
        SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        Move(window, place);
        LayoutListColumns(window, control, dpi);
        break;
      case form::Kind::Button:
      case form::Kind::FileNameEdit:
      case form::Kind::Panel:
        SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        Move(window, place);
        break;
    }
  }
  if (font_ != nullptr) DeleteObject(font_);  // the previous DPI's
  font_ = font;

  // The frame is resized where the dialog stands; WM_SETFONT was sent without redrawing, so one
  // invalidation repaints everything.
  SizeForClient(handle_, Scaled(form.clientWidth, dpi), Scaled(form.clientHeight, dpi), dpi);
  InvalidateRect(handle_, nullptr, TRUE);
}

void TFormarchiv::SetRows(const std::vector<ArchiveListRow>& rows) {
  // Rows are replaced as a whole; each row's cells are written in column order, starting with
  // column 0, which inserts the row.
  SendMessageW(ListAbrufe, LVM_DELETEALLITEMS, 0, 0);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int index = static_cast<int>(i);
    SetCell(ListAbrufe, index, 0, rows[i].Zeitpunkt);
    SetCell(ListAbrufe, index, 1, rows[i].Geraet);
    SetCell(ListAbrufe, index, 2, rows[i].Messdaten);
    SetCell(ListAbrufe, index, 3, rows[i].Kunden);
  }
}

int TFormarchiv::ChosenRow() const {
  // Searching from -1 starts at the first row; the result is -1 when no row is selected.
  return static_cast<int>(SendMessageW(ListAbrufe, LVM_GETNEXTITEM, static_cast<WPARAM>(-1),
                                       MAKELPARAM(LVNI_SELECTED, 0)));
}

void TFormarchiv::ChooseRow(int row) {
  if (row < 0) {
    SetRowState(ListAbrufe, -1, 0, LVIS_SELECTED);
    return;
  }
  // Setting the state sends LVN_ITEMCHANGING, so a row the logic can't choose is refused here as
  // well.
  SetRowState(ListAbrufe, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  SendMessageW(ListAbrufe, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

void TFormarchiv::ShowNote(const std::string& text) {
  SetWindowTextW(LabelHinweis, Funcs::BoxLines(WideText(text)).c_str());
}

// -1 when no radio item is checked.
int TFormarchiv::ItemIndex() const { return CheckedItem(RGTypItems); }

void TFormarchiv::SetItemIndex(int index) { CheckItem(RGTypItems, index); }

void TFormarchiv::EnableCreate(bool enabled) { EnableWindow(BtErstellen, enabled); }

void TFormarchiv::EnableOpenFolder(bool enabled) { EnableWindow(BtOrdner, enabled); }

std::optional<std::string> TFormarchiv::AskTransferFile(const std::string& suggested) {
  const form::Form& form = form::Formarchiv();
  // The dialog's title comes from the BtErstellen control's description, and the save dialog asks
  // before it replaces an existing file.
  const std::optional<std::wstring> chosen =
      AskFileName(handle_, WideText(form::FindControl(form, "BtErstellen")->dialogTitle),
                  WideText(form.fileFilter), WideText(form.fileDefaultExt), WideText(suggested),
                  FileDialog::Save);
  if (!chosen) return std::nullopt;
  return Utf8Text(*chosen);
}

void TFormarchiv::Close() {
  // EndDialog makes Show return once the dialog has closed.
  if (handle_ != nullptr) EndDialog(handle_, 0);
}

}  // namespace q470::win32
