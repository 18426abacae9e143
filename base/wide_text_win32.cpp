/*
 * Converts between the core's byte strings and UTF-16, each way in two Win32 calls: one to measure
 * the result, one to fill it.
 */
#include "base/wide_text.h"

#include <windows.h>

namespace q470 {

namespace {

constexpr UINT kWindows1252 = 1252;

std::wstring Decode(UINT codePage, DWORD flags, std::string_view text) {
  const int size = static_cast<int>(text.size());
  const int n = MultiByteToWideChar(codePage, flags, text.data(), size, nullptr, 0);
  // A result of 0, whether from an error or from invalid UTF-8, comes back as an empty string.
  if (n <= 0) return std::wstring();
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(codePage, flags, text.data(), size, wide.data(), n);
  return wide;
}

}  // namespace

std::wstring WideText(std::string_view text) {
  // Empty input returns at once, since a count of 0 would otherwise read as failure and trigger
  // the fallback.
  if (text.empty()) return std::wstring();
  std::wstring wide = Decode(CP_UTF8, MB_ERR_INVALID_CHARS, text);
  // An empty result here means the bytes were not UTF-8, so they are decoded again as code page
  // 1252.
  return wide.empty() ? Decode(kWindows1252, 0, text) : wide;
}

std::string Utf8Text(std::wstring_view text) {
  if (text.empty()) return std::string();
  const int size = static_cast<int>(text.size());
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return std::string();
  std::string utf8(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, utf8.data(), n, nullptr, nullptr);
  return utf8;
}

}  // namespace q470
