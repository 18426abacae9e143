/*
 * Measures text by letting DrawTextW compute, without drawing, the rectangle it would fill with
 * the given font selected into the window's device context.
 */
#include "win32window/text_size.h"

namespace q470::win32 {

SIZE TextSize(HWND window, HFONT font, const std::wstring& text, int wrapWidth) {
  // A single space gives an empty text the height of one line.
  const std::wstring measured = text.empty() ? L" " : text;
  RECT bounds{0, 0, wrapWidth, 0};
  const UINT lines = wrapWidth > 0 ? DT_WORDBREAK | DT_EXPANDTABS : DT_SINGLELINE;
  const HDC dc = GetDC(window);
  const HGDIOBJ old = SelectObject(dc, font);
  DrawTextW(dc, measured.c_str(), static_cast<int>(measured.size()), &bounds,
            DT_CALCRECT | DT_NOPREFIX | lines);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  return SIZE{bounds.right - bounds.left, bounds.bottom - bounds.top};
}

}  // namespace q470::win32
