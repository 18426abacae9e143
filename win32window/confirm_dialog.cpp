/*
 * Shows a modal yes/no question with German button labels, building the dialog at run time from an
 * in-memory template. ShowConfirmDialog passes a DialogData holding the text to DialogProc. On
 * WM_INITDIALOG, Layout creates the icon, the text and two buttons, sizes them for the window's
 * DPI and the measured text, and stores the font in DialogData. The font must outlive the dialog's
 * controls, so it is deleted only after DialogBoxIndirectParamW has returned.
 */
#include "win32window/confirm_dialog.h"

#include <vector>

#include "win32window/dpi.h"
#include "win32window/form_controls.h"
#include "win32window/text_size.h"

namespace q470::win32 {

namespace {

// The buttons use IDYES and IDNO instead, so WM_COMMAND maps straight onto the result.
constexpr int kTextId = 100;
constexpr int kIconId = 101;

// Design pixels at 96 DPI, as a message box of Windows lays itself out.
constexpr int kMargin = 12;
constexpr int kIconSize = 32;
constexpr int kGap = 10;
constexpr int kMaxTextWidth = 420;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;

struct DialogData {
  // Points to the caller's string, which lives for the whole modal call.
  const std::wstring* text;
  HFONT font = nullptr;
};

HWND AddChild(HWND dialog, const wchar_t* className, const wchar_t* text, DWORD style, int id,
              HFONT font) {
  // Controls start at zero size; Layout moves them once the sizes are known.
  const HWND child = CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                                     dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                     GetModuleHandleW(nullptr), nullptr);
  // FALSE: no redraw is needed, since the dialog is not yet shown.
  SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return child;
}

// Lays the box out as Windows lays out its own: icon left, text beside it,
// the buttons right-aligned below; then centres it over its owner.
void Layout(HWND dialog, DialogData& data) {
  const UINT dpi = WindowDpi(dialog);
  const auto px = [dpi](int design) { return Scaled(design, dpi); };
  // Created here because the DPI is known only once the dialog window exists.
  data.font = CreateMessageFont(dpi);

  const HWND icon = AddChild(dialog, L"STATIC", nullptr, SS_ICON, kIconId, data.font);
  SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, IDI_QUESTION)), 0);
  const HWND text =
      AddChild(dialog, L"STATIC", data.text->c_str(), SS_LEFT | SS_NOPREFIX, kTextId, data.font);
  // BS_DEFPUSHBUTTON makes Enter choose "Ja"; WS_GROUP starts the tab group.
  const HWND yes = AddChild(dialog, L"BUTTON", L"&Ja", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP,
                            IDYES, data.font);
  const HWND no =
      AddChild(dialog, L"BUTTON", L"&Nein", BS_PUSHBUTTON | WS_TABSTOP, IDNO, data.font);

  // The text wraps at the maximum width, so long text grows downward, not wider.
  const SIZE textSize = TextSize(dialog, data.font, *data.text, px(kMaxTextWidth));
  const int iconSize = px(kIconSize);
  const int textLeft = px(kMargin) + iconSize + px(kGap);
  // Short text is centred on the icon: at 96 DPI with text 16 high, the top is 12 + (32 - 16) / 2
  // = 20.
  const int textTop = px(kMargin) + (textSize.cy < iconSize ? (iconSize - textSize.cy) / 2 : 0);
  const int buttonsWidth = 2 * px(kButtonWidth) + px(kButtonGap);
  int clientWidth = textLeft + textSize.cx + px(kMargin);
  // At 96 DPI the buttons need 2*75 + 6 = 156 plus 24 of margins, 180 in all; text 100 wide gives
  // 12 + 32 + 10 + 100 + 12 = 166, widened to 180.
  if (clientWidth < buttonsWidth + 2 * px(kMargin)) clientWidth = buttonsWidth + 2 * px(kMargin);
  const int bodyHeight = textSize.cy > iconSize ? textSize.cy : iconSize;
  const int buttonTop = px(kMargin) + bodyHeight + px(kGap) + px(kMargin) / 2;
  const int clientHeight = buttonTop + px(kButtonHeight) + px(kMargin) - px(kMargin) / 4;

  MoveWindow(icon, px(kMargin), px(kMargin), iconSize, iconSize, FALSE);
  MoveWindow(text, textLeft, textTop, textSize.cx, textSize.cy, FALSE);
  // Right-aligned: "Nein" at the right margin, "Ja" to its left.
  const int noLeft = clientWidth - px(kMargin) - px(kButtonWidth);
  MoveWindow(no, noLeft, buttonTop, px(kButtonWidth), px(kButtonHeight), FALSE);
  MoveWindow(yes, noLeft - px(kButtonGap) - px(kButtonWidth), buttonTop, px(kButtonWidth),
             px(kButtonHeight), FALSE);

  SizeForClient(dialog, clientWidth, clientHeight, dpi);
  CentreOverOwner(dialog);
  SetFocus(yes);
}

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* data = reinterpret_cast<DialogData*>(lParam);
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      Layout(dialog, *data);
      // FALSE keeps the dialog manager from moving the focus Layout gave to "Ja".
      return FALSE;  // the focus is set
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDYES: EndDialog(dialog, IDYES); return TRUE;
        // Escape and the close box send IDCANCEL, which ends as "Nein", so the caller sees only
        // two answers.
        case IDNO:
        case IDCANCEL: EndDialog(dialog, IDNO); return TRUE;
      }
      break;
  }
  return FALSE;
}

}  // namespace

bool ShowConfirmDialog(const std::wstring& title, const std::wstring& text, HWND owner) {
  DialogData data{&text};
  const std::vector<WORD> dialogTemplate = DialogTemplate(title);
  const INT_PTR answer = DialogBoxIndirectParamW(
      GetModuleHandleW(nullptr), reinterpret_cast<const DLGTEMPLATE*>(dialogTemplate.data()), owner,
      DialogProc, reinterpret_cast<LPARAM>(&data));
  // If WM_INITDIALOG never ran, the font is still null.
  if (data.font != nullptr) DeleteObject(data.font);
  // A dialog that could not be shown returns 0 or -1, which also gives false.
  return answer == IDYES;
}

}  // namespace q470::win32
