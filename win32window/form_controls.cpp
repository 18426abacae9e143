/*
 * Creates, sizes and places Win32 controls described by a form at a given DPI. Child windows and
 * list views are created at zero size, so a caller creates them first and then runs the layout
 * functions, running layout again when the DPI changes. Radio groups are a frame plus sibling
 * buttons, which LayoutRadioGroup sets out in columns. DialogTemplate gives an in-memory template
 * with no controls; SizeForClient and CentreOverOwner then give the dialog its real frame and
 * position.
 */
#include "win32window/form_controls.h"

#include <commctrl.h>

#include "base/wide_text.h"
#include "win32window/control_ids.h"
#include "win32window/dpi.h"
#include "win32window/text_size.h"

namespace q470::win32 {

HWND MakeChild(HWND parent, const wchar_t* className, std::string_view text, DWORD style, int id) {
  // The window is created at 0,0 with zero size; Move or SetWindowPos gives it its place later.
  // The control id travels in the HMENU argument, as Win32 does for child windows.
  return CreateWindowExW(0, className, WideText(text).c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0,
                         0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         GetModuleHandleW(nullptr), nullptr);
}

HFONT MakeFont(const form::Font& font, UINT dpi) {
  std::wstring family = WideText(font.family);
  if (family == L"MS Sans Serif") family = L"Microsoft Sans Serif";
  // A negative height asks GDI for that character height rather than cell height. The caller owns
  // the returned font and must delete it when its controls no longer use it.
  return CreateFontW(-Scaled(font.pixels, dpi), 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE,
                     FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS,
                     CLEARTYPE_QUALITY, VARIABLE_PITCH | FF_SWISS, family.c_str());
}

RECT ScaledPlace(const form::Rect& place, UINT dpi) {
  return RECT{Scaled(place.left, dpi), Scaled(place.top, dpi),
              Scaled(place.left + place.width, dpi), Scaled(place.top + place.height, dpi)};
}

void Move(HWND control, const RECT& place) {
  MoveWindow(control, place.left, place.top, place.right - place.left, place.bottom - place.top,
             TRUE);
}

std::wstring TextOf(HWND window) {
  const int length = GetWindowTextLengthW(window);
  // GetWindowTextLengthW can report more than GetWindowTextW then copies, so the buffer has room
  // for the terminator and is cut to the count actually copied.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), length + 1)));
  return text;
}

void LayoutRadioGroup(HWND group, const std::vector<HWND>& items, const form::Control& control,
                      HFONT font, UINT dpi) {
  const RECT place = ScaledPlace(control.place, dpi);
  SendMessageW(group, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  Move(group, place);
  const int count = static_cast<int>(items.size());
  // The frame is placed even with no items; returning here also keeps perColumn from dividing by
  // zero.
  if (count == 0) return;
  const int columns = control.columns > 0 ? control.columns : 1;
  // Items fill columns top to bottom: for 5 items in 2 columns, perColumn is 3, so items 0 to 2 go
  // in column 0 and items 3 and 4 in column 1. A column count of 0 or less is treated as 1.
  const int perColumn = (count + columns - 1) / columns;
  // The caption's height is measured from the group's font, so rows start below the caption text
  // at any DPI.
  const int captionHeight = TextSize(group, font, L"Ag").cy;
  const RECT inside{place.left + Scaled(2, dpi), place.top + captionHeight,
                    place.right - Scaled(2, dpi), place.bottom - Scaled(2, dpi)};
  const int itemWidth = (inside.right - inside.left - Scaled(10, dpi)) / columns;
  const int itemHeight = (inside.bottom - inside.top) / perColumn;
  // Leftover pixels from the integer row height are split above and below: an inner height of 101
  // with 3 rows gives rows 33 high and starts them 1 pixel down.
  const int top = inside.top + ((inside.bottom - inside.top) % perColumn) / 2;
  for (int i = 0; i < count; ++i) {
    SendMessageW(items[i], WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    const int left = inside.left + Scaled(8, dpi) + (i / perColumn) * itemWidth;
    const int itemTop = top + (i % perColumn) * itemHeight;
    Move(items[i], RECT{left, itemTop, left + itemWidth, itemTop + itemHeight});
  }
}

std::vector<HWND> MakeRadioItems(HWND form, const form::Control& control) {
  std::vector<HWND> items;
  for (std::size_t i = 0; i < control.items.size(); ++i) {
    // Only the first item has WS_GROUP and WS_TABSTOP, so Tab enters the group once and arrow keys
    // move among the items up to the next control that has WS_GROUP.
    const DWORD style = BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP | WS_TABSTOP : 0);
    items.push_back(
        MakeChild(form, L"BUTTON", control.items[i], style, RadioItemId(static_cast<int>(i))));
  }
  return items;
}

// Returns the first checked item; an empty list also gives -1.
int CheckedItem(const std::vector<HWND>& items) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (SendMessageW(items[i], BM_GETCHECK, 0, 0) == BST_CHECKED) return static_cast<int>(i);
  }
  return -1;
}

void CheckItem(const std::vector<HWND>& items, int index) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Any index outside the items, such as -1, leaves every item unchecked.
    SendMessageW(items[i], BM_SETCHECK, static_cast<int>(i) == index ? BST_CHECKED : BST_UNCHECKED,
                 0);
  }
}

void SizeForClient(HWND dialog, int clientWidth, int clientHeight, UINT dpi) {
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_STYLE));
  const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_EXSTYLE));
  // The frame is computed from the window's current styles, so it matches the caption and border
  // the dialog actually has.
  const RECT frame = FrameForClient(RECT{0, 0, clientWidth, clientHeight}, style, exStyle, dpi);
  SetWindowPos(dialog, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CentreOverOwner(HWND dialog) {
  RECT frame{};
  GetWindowRect(dialog, &frame);
  RECT over{};
  const HWND owner = GetWindow(dialog, GW_OWNER);
  // With no owner, or when the owner's rectangle can't be read, the primary display's work area is
  // used instead.
  if (owner == nullptr || !GetWindowRect(owner, &over)) {
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &over, 0);
  }
  // For an owner 800 wide and a dialog 300 wide, the dialog starts 250 pixels in; a dialog wider
  // than its owner gets a negative offset and overhangs both sides equally.
  const int left = over.left + ((over.right - over.left) - (frame.right - frame.left)) / 2;
  const int top = over.top + ((over.bottom - over.top) - (frame.bottom - frame.top)) / 2;
  SetWindowPos(dialog, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::vector<WORD> DialogTemplate(const std::wstring& title) {
  // Every other header field stays zero: no controls and zero position and size, which
  // SizeForClient and CentreOverOwner set later.
  std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD), 0);
  auto* head = reinterpret_cast<DLGTEMPLATE*>(words.data());
  // The header is filled in before the push_backs below, because they may reallocate the vector
  // and leave head pointing at freed memory.
  head->style = kDialogStyle;
  head->dwExtendedStyle = WS_EX_DLGMODALFRAME;
  words.push_back(0);  // no menu
  words.push_back(0);  // the standard dialog class
  // No DS_SETFONT is in the style, so the template ends with the null-terminated title and has no
  // font words.
  for (wchar_t c : title) words.push_back(static_cast<WORD>(c));
  words.push_back(0);
  return words;
}

HWND MakeList(HWND parent, const form::Control& control, int id) {
  const HWND list =
      CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                      WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | LVS_REPORT | LVS_SINGLESEL |
                          LVS_SHOWSELALWAYS | LVS_NOSORTHEADER,
                      0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                      GetModuleHandleW(nullptr), nullptr);
  // Mask and value are both the flag, so only full-row selection is switched on and other extended
  // styles stay as they are.
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  for (std::size_t i = 0; i < control.items.size(); ++i) {
    std::wstring heading = WideText(control.items[i]);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_SUBITEM;
    column.pszText = heading.data();
    column.iSubItem = static_cast<int>(i);
    // Each heading becomes column i; its width is set later by LayoutListColumns.
    SendMessageW(list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
  }
  return list;
}

void LayoutListColumns(HWND list, const form::Control& control, UINT dpi) {
  // Only as many columns as there are widths are sized; any further columns keep their default
  // width.
  for (std::size_t i = 0; i < control.columnWidths.size(); ++i) {
    SendMessageW(list, LVM_SETCOLUMNWIDTH, i, MAKELPARAM(Scaled(control.columnWidths[i], dpi), 0));
  }
}

}  // namespace q470::win32
