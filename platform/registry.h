#pragma once
// Text values of the user's registry keys, through an owned key handle. Errors are the system's
// codes (ERROR_SUCCESS when it worked), for the caller to show as it sees fit.
#include <windows.h>

#include <optional>
#include <string>

#include "toolkit/handles.h"

namespace gyrandel::platform {

namespace detail {
inline void CloseRegistryKey(HKEY key) noexcept { RegCloseKey(key); }
}  // namespace detail
using unique_hkey = toolkit::unique_any<HKEY, detail::CloseRegistryKey>;

class RegistryKey {
 public:
  // Opens HKEY_CURRENT_USER\<path> for reading, or for writing too, created when it is missing;
  // Error() tells why it is not open.
  RegistryKey(const std::string& path, bool write);
  // Opens <root>\<path> for reading only.
  RegistryKey(HKEY root, const std::string& path);

  LSTATUS Error() const { return error_; }
  bool IsOpen() const { return key_ != nullptr; }

  // A REG_SZ or REG_EXPAND_SZ value as stored (not expanded); nullopt when it is absent, of
  // another type, or the key is not open.
  std::optional<std::string> ReadText(const std::string& name) const;
  LSTATUS WriteText(const std::string& name, const std::string& text);
  LSTATUS Delete(const std::string& name);

 private:
  unique_hkey key_;
  LSTATUS error_ = ERROR_SUCCESS;
};

}  // namespace gyrandel::platform
