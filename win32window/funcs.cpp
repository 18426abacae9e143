#include "win32window/funcs.h"

#include "win32window/confirm_dialog.h"

namespace q470::win32::Funcs {

std::wstring BoxLines(const std::wstring& text) {
  std::wstring lines;
  lines.reserve(text.size() + 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (c == L'\r' || c == L'\n') {
      lines += L"\r\n";
      if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
    } else {
      lines += c;
    }
  }
  return lines;
}

// Windows' own boxes name their buttons in Windows' language: "OK" is
// "OK" in German and English, but "&Ja" and "&Nein" need a dialog of our own.
bool Confirm(const std::wstring& text, HWND owner) {
  return ShowConfirmDialog(L"Bestätigung", BoxLines(text), owner);
}

void ShowError(const std::wstring& text, HWND owner) {
  MessageBoxW(owner, BoxLines(text).c_str(), L"Fehler", MB_OK | MB_ICONERROR);
}

void ShowInfo(const std::wstring& text, HWND owner) {
  MessageBoxW(owner, BoxLines(text).c_str(), L"Informationen", MB_OK | MB_ICONINFORMATION);
}

}  // namespace q470::win32::Funcs
