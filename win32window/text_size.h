// How much room a text takes in a font, for laying out labels and boxes.
#pragma once

#include <windows.h>

#include <string>

namespace q470::win32 {

// The text's size in `font`: on one line, or broken into lines no wider than
// `wrapWidth` when that is above 0. An empty text is as high as a line.
SIZE TextSize(HWND window, HFONT font, const std::wstring& text, int wrapWidth = 0);

}  // namespace q470::win32
