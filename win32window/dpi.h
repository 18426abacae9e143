// Per-monitor DPI: the form is designed in pixels at 96 DPI and scaled to the
// DPI of the monitor the window is on. The functions for that arrived with
// Windows 10; on older systems (and where Wine lacks them) the screen's DPI
// serves instead.
#pragma once

#include <windows.h>

namespace q470::win32 {

inline constexpr UINT kDesignDpi = 96;

UINT WindowDpi(HWND window);
inline int Scaled(int designPixels, UINT dpi) {
  return MulDiv(designPixels, static_cast<int>(dpi), static_cast<int>(kDesignDpi));
}

// The outer rectangle of a window whose client area is `client`.
RECT FrameForClient(RECT client, DWORD style, DWORD exStyle, UINT dpi);

// Moves a window to the rectangle WM_DPICHANGED suggests (its lParam) and
// gives the new DPI (its wParam); the caller lays its controls out for it.
UINT TakeDpiChange(HWND window, WPARAM wParam, LPARAM lParam);

// The font that message boxes use, at that DPI; the caller deletes it.
HFONT CreateMessageFont(UINT dpi);

}  // namespace q470::win32
