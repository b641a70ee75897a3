#pragma once
// The settings file on disk: where it lives, reading it whole, and saving it so that a failed save
// leaves the previous file as it was.
#include <string>

#include "settings/settings_file_rules.h"

namespace gyrandel {

// A real file is a few kilobytes; a larger one is cut here rather than filling the address space.
inline constexpr unsigned long kMaxSettingsFileBytes = 4ul << 20;

// The directory of the running executable, with its trailing backslash, + "Gyrandel.ini".
std::string SettingsFilePath();

struct SettingsFileRead {
  SettingsReadOutcome outcome = SettingsReadOutcome::Missing;
  std::string text;             // Read: the contents, at most kMaxSettingsFileBytes of them
  unsigned long lastError = 0;  // otherwise: GetLastError() of the last failing call
};

// Reads the whole file. A file that another program holds is tried again for about a second
// (this waits: call it at start-up only); one that does not exist is Missing; any other failure
// makes it Unreadable.
SettingsFileRead ReadSettingsFile(const std::string& path);

// Writes text to path + ".tmp" (created afresh, replacing a leftover of an interrupted save),
// flushes it and moves it over path. On failure path keeps its old contents, the temporary file
// is removed if this call created it, and lastError is GetLastError() of the failing call. A
// read-only path fails with ERROR_ACCESS_DENIED, as writing it in place would.
bool WriteSettingsFile(const std::string& path, const std::string& text, unsigned long& lastError);

// The comment line's time: the current local date in the user's short date format, a blank and
// the time in the user's long time format.
std::string SettingsTimestamp();

}  // namespace gyrandel
