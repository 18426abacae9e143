// The three message boxes of the window: "Bestätigung" with "&Ja" and
// "&Nein", "Fehler" and "Informationen" with "OK". Texts separate their
// lines with CR, LF or CR LF.
#pragma once

#include <windows.h>

#include <string>

namespace q470::win32::Funcs {

// True only on "&Ja"; Escape and the close box answer "&Nein".
bool Confirm(const std::wstring& text, HWND owner);
void ShowError(const std::wstring& text, HWND owner);
void ShowInfo(const std::wstring& text, HWND owner);

// Every line break as CR LF, which the boxes break lines at.
std::wstring BoxLines(const std::wstring& text);

}  // namespace q470::win32::Funcs
