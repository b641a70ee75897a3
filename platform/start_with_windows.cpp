#include "platform/start_with_windows.h"

#include <windows.h>

#include <optional>

#include "core/run_value.h"
#include "platform/module_path.h"
#include "platform/registry.h"

namespace gyrandel {

namespace {

constexpr char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr char kRunValue[] = "Gyrandel";

}  // namespace

bool StartsWithWindows() {
  const platform::RegistryKey key(kRunKey, false);
  const std::optional<std::string> command = key.ReadText(kRunValue);
  return command && CommandStartsProgram(*command, platform::ExecutablePath());
}

bool StartsWithWindowsForEveryUser() {
  const platform::RegistryKey key(HKEY_LOCAL_MACHINE, kRunKey);
  const std::optional<std::string> command = key.ReadText(kRunValue);
  return command && CommandStartsProgram(*command, platform::ExecutablePath());
}

unsigned long SetStartWithWindows(bool on, const std::string& settingsPath) {
  const std::string exe = platform::ExecutablePath();
  if (!on) {
    // Another copy's value (or someone else's) is left alone.
    const std::optional<std::string> command =
        platform::RegistryKey(kRunKey, false).ReadText(kRunValue);
    if (!command || !CommandStartsProgram(*command, exe)) return ERROR_SUCCESS;
  }
  platform::RegistryKey key(kRunKey, true);
  if (!key.IsOpen()) return static_cast<unsigned long>(key.Error());
  if (!on) return static_cast<unsigned long>(key.Delete(kRunValue));
  const std::string wanted = RunCommand(exe, settingsPath);
  if (key.ReadText(kRunValue) == wanted) return ERROR_SUCCESS;
  return static_cast<unsigned long>(key.WriteText(kRunValue, wanted));
}

}  // namespace gyrandel
