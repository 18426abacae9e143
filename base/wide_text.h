// Windows speaks UTF-16 at its edges (file names, window texts); the core
// keeps text in std::string: UTF-8, or code page 1252 bytes where they came
// from the device or a transfer file. Windows only.
#pragma once

#include <string>
#include <string_view>

namespace q470 {

// UTF-8 to UTF-16; bytes that are no UTF-8 are read as code page 1252, so
// that a device text shows its umlauts and nothing is dropped.
std::wstring WideText(std::string_view text);

// UTF-16 to UTF-8 (an unpaired surrogate becomes U+FFFD).
std::string Utf8Text(std::wstring_view text);

}  // namespace q470
