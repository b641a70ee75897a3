#pragma once
// The settings file on disk: where it lives, reading it whole, and saving it so that a failed save
// leaves the previous file as it was. Paths are UTF-8.
#include <string>

#include "settings/settings_file_rules.h"
#include "settings/settings_location.h"
#include "settings/settings_watch.h"

namespace gyrandel {

// A real file is a few kilobytes; a larger one is cut here rather than filling the address space.
inline constexpr unsigned long kMaxSettingsFileBytes = 4ul << 20;

// The directory of the running executable, with its trailing backslash, + "Gyrandel.ini".
std::string SettingsFilePath();

// Where the settings file lives on this machine: the command line's file, beside the program, or
// in the user's application data folder (see settings_location.h).
SettingsLocation FindSettingsLocation(const std::string& givenPath);

// The settings folders as the file system answers: a folder counts as writable when a file can
// be created in it (on Windows its access rights decide, not its attributes).
class Win32SettingsFolders final : public SettingsFolders {
 public:
  bool CanWrite(const std::string& folder) override;
  bool Exists(const std::string& path) override;
};

// The user's roaming application data folder with its trailing backslash; empty when unknown.
std::string ApplicationDataFolder();

// Creates the folder that holds `path` unless it is there; failures show in the save that follows.
void CreateFolderOf(const std::string& path);

struct SettingsFileRead {
  SettingsReadOutcome outcome = SettingsReadOutcome::Missing;
  std::string text;             // Read: the contents, at most kMaxSettingsFileBytes of them
  FileStamp stamp;              // Read: the time and size of the file as opened
  unsigned long lastError = 0;  // otherwise: GetLastError() of the last failing call
};

// Reads the whole file. A file that another program holds is tried again for about a second
// (this waits: call it at start-up only); one that does not exist is Missing; any other failure
// makes it Unreadable.
SettingsFileRead ReadSettingsFile(const std::string& path);

// One attempt, never waiting: what the watcher thread reads.
SettingsFileRead ReadSettingsFileOnce(const std::string& path);

// The time and size of the file, or why they cannot be had; lastError is GetLastError() then.
FileCheck CheckSettingsFile(const std::string& path, unsigned long& lastError);

// Writes text to path + ".tmp" (created afresh, replacing a leftover of an interrupted save),
// flushes it and moves it over path. On failure path keeps its old contents, the temporary file
// is removed if this call created it, and lastError is GetLastError() of the failing call. A
// read-only path fails with ERROR_ACCESS_DENIED, as writing it in place would.
bool WriteSettingsFile(const std::string& path, const std::string& text, unsigned long& lastError);

// The comment line's time: the current local date in the user's short date format, a blank and
// the time in the user's long time format.
std::string SettingsTimestamp();

}  // namespace gyrandel
