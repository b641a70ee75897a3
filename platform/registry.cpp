#include "platform/registry.h"

#include <vector>

#include "toolkit/wide_text.h"

namespace gyrandel::platform {

using toolkit::Utf8FromWide;
using toolkit::WideFromUtf8;

RegistryKey::RegistryKey(const std::string& path, bool write) {
  const REGSAM access = KEY_QUERY_VALUE | (write ? KEY_SET_VALUE : 0);
  HKEY key = nullptr;
  const std::wstring widePath = WideFromUtf8(path);
  error_ = write ? RegCreateKeyExW(HKEY_CURRENT_USER, widePath.c_str(), 0, nullptr, 0, access,
                                   nullptr, &key, nullptr)
                 : RegOpenKeyExW(HKEY_CURRENT_USER, widePath.c_str(), 0, access, &key);
  if (error_ == ERROR_SUCCESS) key_.reset(key);
}

RegistryKey::RegistryKey(HKEY root, const std::string& path) {
  HKEY key = nullptr;
  error_ = RegOpenKeyExW(root, WideFromUtf8(path).c_str(), 0, KEY_QUERY_VALUE, &key);
  if (error_ == ERROR_SUCCESS) key_.reset(key);
}

std::optional<std::string> RegistryKey::ReadText(const std::string& name) const {
  if (!key_) return std::nullopt;
  const std::wstring wideName = WideFromUtf8(name);
  DWORD type = 0;
  DWORD bytes = 0;
  if (RegQueryValueExW(key_.get(), wideName.c_str(), nullptr, &type, nullptr, &bytes) !=
      ERROR_SUCCESS)
    return std::nullopt;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return std::nullopt;
  // Room for a terminator the stored value may lack; the value may also grow in between.
  std::vector<wchar_t> text(bytes / sizeof(wchar_t) + 2, L'\0');
  bytes = static_cast<DWORD>((text.size() - 1) * sizeof(wchar_t));
  if (RegQueryValueExW(key_.get(), wideName.c_str(), nullptr, &type,
                       reinterpret_cast<BYTE*>(text.data()), &bytes) != ERROR_SUCCESS)
    return std::nullopt;
  return Utf8FromWide(text.data());
}

LSTATUS RegistryKey::WriteText(const std::string& name, const std::string& text) {
  if (!key_) return error_;
  const std::wstring wideText = WideFromUtf8(text);
  return RegSetValueExW(key_.get(), WideFromUtf8(name).c_str(), 0, REG_SZ,
                        reinterpret_cast<const BYTE*>(wideText.c_str()),
                        static_cast<DWORD>((wideText.size() + 1) * sizeof(wchar_t)));
}

LSTATUS RegistryKey::Delete(const std::string& name) {
  if (!key_) return error_;
  return RegDeleteValueW(key_.get(), WideFromUtf8(name).c_str());
}

}  // namespace gyrandel::platform
