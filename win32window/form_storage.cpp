#include "win32window/form_storage.h"

namespace q470::win32 {

namespace {

constexpr wchar_t kKey[] = L"Software\\Quillon470\\Main";

std::wstring ReadText(HKEY key, const wchar_t* name) {
  DWORD bytes = 0;
  if (RegGetValueW(key, nullptr, name, RRF_RT_REG_SZ, nullptr, nullptr, &bytes) != ERROR_SUCCESS) {
    return std::wstring();
  }
  std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
  bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  if (RegGetValueW(key, nullptr, name, RRF_RT_REG_SZ, nullptr, text.data(), &bytes) !=
      ERROR_SUCCESS) {
    return std::wstring();
  }
  text.resize(wcsnlen(text.c_str(), text.size()));
  return text;
}

std::optional<int> ReadNumber(HKEY key, const wchar_t* name) {
  DWORD value = 0;
  DWORD bytes = sizeof value;
  if (RegGetValueW(key, nullptr, name, RRF_RT_REG_DWORD, nullptr, &value, &bytes) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  return static_cast<int>(value);
}

void WriteText(HKEY key, const wchar_t* name, const std::wstring& text) {
  RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                 static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

void WriteNumber(HKEY key, const wchar_t* name, int number) {
  const auto value = static_cast<DWORD>(number);
  RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

// Only a plain "no" switches the archive off; anything else keeps it on.
bool ReadArchive(HKEY key) {
  const std::optional<int> number = ReadNumber(key, L"Archive");
  if (number) return *number != 0;
  const std::wstring text = ReadText(key, L"Archive");
  return !(lstrcmpiW(text.c_str(), L"false") == 0 || text == L"0");
}

}  // namespace

FormSettings TFormStorage::Restore() const {
  FormSettings settings;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return settings;
  settings.EditFileVonFileName = ReadText(key, L"EditFileVon_FileName");
  settings.EditFileZumFileName = ReadText(key, L"EditFileZum_FileName");
  const std::optional<int> left = ReadNumber(key, L"Formmain_Left");
  const std::optional<int> top = ReadNumber(key, L"Formmain_Top");
  if (left && top) settings.Position = POINT{*left, *top};
  settings.Minimized = ReadText(key, L"Formmain_ShowState") == L"Minimized";
  settings.Archive = ReadArchive(key);
  RegCloseKey(key);
  return settings;
}

void TFormStorage::Save(const FormSettings& settings) const {
  if (!Active) return;
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return;
  }
  WriteText(key, L"EditFileVon_FileName", settings.EditFileVonFileName);
  WriteText(key, L"EditFileZum_FileName", settings.EditFileZumFileName);
  if (settings.Position) {
    WriteNumber(key, L"Formmain_Left", settings.Position->x);
    WriteNumber(key, L"Formmain_Top", settings.Position->y);
  }
  WriteText(key, L"Formmain_ShowState", settings.Minimized ? L"Minimized" : L"Normal");
  RegCloseKey(key);
}

}  // namespace q470::win32
