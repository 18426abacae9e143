// Win32 pieces for windows made from a form's description (form/): the
// designed fonts and places at a DPI, child windows, and the columns of a
// list. The main window and the archive's dialog are built with these.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "form/formmain_form.h"

namespace q470::win32 {

HWND MakeChild(HWND parent, const wchar_t* className, std::string_view text, DWORD style, int id);

// The designed font at that DPI. "MS Sans Serif" is a bitmap font that does
// not scale; its TrueType twin has the same measures.
HFONT MakeFont(const form::Font& font, UINT dpi);

// Each edge scaled on its own, so that controls whose edges meet at 96 DPI
// still meet at any other.
RECT ScaledPlace(const form::Rect& place, UINT dpi);

void Move(HWND control, const RECT& place);
std::wstring TextOf(HWND window);

// A radio group's frame and its items (siblings of the frame) at a DPI:
// the items fill the columns top to bottom, the rows share the height
// inside the frame, below the caption.
void LayoutRadioGroup(HWND group, const std::vector<HWND>& items, const form::Control& control,
                      HFONT font, UINT dpi);
// A radio group's items, made as children of `form` beside the frame:
// siblings of the frame, so that their clicks reach the form; the first
// opens the group that arrow keys move in.
std::vector<HWND> MakeRadioItems(HWND form, const form::Control& control);
// The index of the group's checked item, -1 when none is; and checking one.
int CheckedItem(const std::vector<HWND>& items);
void CheckItem(const std::vector<HWND>& items, int index);

// Gives a dialog the frame around a client area of that size at `dpi`,
// where it stands.
void SizeForClient(HWND dialog, int clientWidth, int clientHeight, UINT dpi);
// Places a dialog centred over its owner (the work area when it has none).
void CentreOverOwner(HWND dialog);

// The frame of the program's modal dialogs.
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

// An empty dialog template: caption and frame only; the controls are made
// in WM_INITDIALOG, where their sizes are measured.
std::vector<WORD> DialogTemplate(const std::wstring& title);

// A list view in report style, one row chosen at most, with the control's
// column headings; LayoutListColumns gives them their widths at a DPI.
HWND MakeList(HWND parent, const form::Control& control, int id);
void LayoutListColumns(HWND list, const form::Control& control, UINT dpi);

}  // namespace q470::win32
