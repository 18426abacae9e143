/*
 * Keeps the window's settings under one registry key below HKEY_CURRENT_USER. OpenGroup opens the
 * key for reading, or creates it for writing, and passes the handle to a RegistryGroup that closes
 * it when destroyed. Reads give nothing when a value is missing or has another type; writes ignore
 * failures. Names and texts are converted between UTF-8 and UTF-16 at this boundary.
 */
#include "win32window/form_storage.h"

#include <windows.h>

#include "base/wide_text.h"

namespace q470::win32 {

namespace {

class RegistryGroup : public SettingsGroup {
 public:
  explicit RegistryGroup(HKEY key) : key_(key) {}
  ~RegistryGroup() override { RegCloseKey(key_); }
  RegistryGroup(const RegistryGroup&) = delete;
  RegistryGroup& operator=(const RegistryGroup&) = delete;

  std::optional<std::string> Text(std::string_view name) const override {
    const std::wstring wideName = WideText(name);
    DWORD bytes = 0;
    // The first call only asks for the size in bytes; a value stored as another type than REG_SZ
    // fails here and reads as absent.
    if (RegGetValueW(key_, nullptr, wideName.c_str(), RRF_RT_REG_SZ, nullptr, nullptr, &bytes) !=
        ERROR_SUCCESS) {
      return std::nullopt;
    }
    // One extra character beyond the reported size leaves room for the terminator: for "abc", 8
    // bytes give a buffer of 5 characters.
    std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
    bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (RegGetValueW(key_, nullptr, wideName.c_str(), RRF_RT_REG_SZ, nullptr, text.data(),
                     &bytes) != ERROR_SUCCESS) {
      return std::nullopt;
    }
    // The text is cut at its first null, so the terminator counted in the byte size does not
    // become part of the string.
    text.resize(wcsnlen(text.c_str(), text.size()));
    return Utf8Text(text);
  }

  std::optional<int> Number(std::string_view name) const override {
    DWORD value = 0;
    DWORD bytes = sizeof value;
    if (RegGetValueW(key_, nullptr, WideText(name).c_str(), RRF_RT_REG_DWORD, nullptr, &value,
                     &bytes) != ERROR_SUCCESS) {
      return std::nullopt;
    }
    // Converting the DWORD to int gives negatives back: a stored 0xFFFFFFFF reads as -1.
    return static_cast<int>(value);
  }

  void SetText(std::string_view name, const std::string& text) override {
    const std::wstring wide = WideText(text);
    // The size passed includes the terminating null.
    RegSetValueExW(key_, WideText(name).c_str(), 0, REG_SZ,
                   reinterpret_cast<const BYTE*>(wide.c_str()),
                   static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
  }

  void SetNumber(std::string_view name, int number) override {
    const auto value = static_cast<DWORD>(number);
    RegSetValueExW(key_, WideText(name).c_str(), 0, REG_DWORD,
                   reinterpret_cast<const BYTE*>(&value), sizeof value);
  }

 private:
  HKEY key_;
};

}  // namespace

std::unique_ptr<SettingsGroup> TFormStorage::OpenGroup(bool forWriting) const {
  const std::wstring path = WideText(std::string(kSettingsKey) + "\\" + kSettingsGroup);
  HKEY key = nullptr;
  // Reading opens only an existing key, so reading never creates it; writing creates any missing
  // keys on the path.
  const LSTATUS opened = forWriting
                             ? RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0,
                                               KEY_WRITE, nullptr, &key, nullptr)
                             : RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key);
  // A key that can't be opened or created gives no group.
  if (opened != ERROR_SUCCESS) return nullptr;
  return std::make_unique<RegistryGroup>(key);
}

std::string TFormStorage::Place() const {
  // The same path that OpenGroup opens, with the hive named in front.
  return std::string("HKEY_CURRENT_USER\\") + kSettingsKey + "\\" + kSettingsGroup;
}

}  // namespace q470::win32
