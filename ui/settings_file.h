#pragma once
// The settings file on disk: where it lives, reading it whole, and saving it so that a failed save
// leaves the previous file as it was.
#include <optional>
#include <string>

namespace gyrandel {

// A real file is a few kilobytes; a larger one is cut here rather than filling the address space.
inline constexpr unsigned long kMaxSettingsFileBytes = 4ul << 20;

// The directory of the running executable, with its trailing backslash, + "Gyrandel.ini".
std::string SettingsFilePath();

// The whole contents, at most kMaxSettingsFileBytes of them; nullopt when the file does not exist
// or cannot be opened or read (start-up then uses the defaults).
std::optional<std::string> ReadSettingsFile(const std::string& path);

// Writes text to a temporary file beside path and moves it over path. On failure path keeps its
// old contents, no temporary file is left, and lastError is GetLastError() of the failing call.
// A read-only path fails with ERROR_ACCESS_DENIED, as writing it in place would.
bool WriteSettingsFile(const std::string& path, const std::string& text, unsigned long& lastError);

// The comment line's time: the current local date in the user's short date format, a blank and
// the time in the user's long time format.
std::string SettingsTimestamp();

}  // namespace gyrandel
