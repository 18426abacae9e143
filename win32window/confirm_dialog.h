// A question box with the buttons "&Ja" and "&Nein" in German whatever the
// language of Windows (MessageBox would name them in that language).
#pragma once

#include <windows.h>

#include <string>

namespace q470::win32 {

// Modal to `owner`. True on "&Ja"; "&Nein", Escape and the close box give false.
bool ShowConfirmDialog(const std::wstring& title, const std::wstring& text, HWND owner);

}  // namespace q470::win32
