#pragma once
// The settings file on disk: where it lives, reading it whole, and saving it so that a failed save
// leaves the previous file as it was. Paths are UTF-8. Everything here may wait on a share: the
// settings worker calls it, never the window's thread.
#include <string>

#include "settings/settings_files.h"
#include "settings/settings_location.h"
#include "settings/settings_watch.h"

namespace gyrandel {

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

// One attempt, never waiting. The file is opened denying writers (a file another program has
// open for writing may be half written: Busy), and one over kMaxSettingsFileBytes is Unreadable
// (ERROR_FILE_TOO_LARGE).
SettingsFileRead ReadSettingsFileOnce(const std::string& path);

// Reads the whole file; one that another program holds is tried again for about a second (this
// waits).
SettingsFileRead ReadSettingsFile(const std::string& path);

// The time and size of the file, or why they cannot be had; lastError is GetLastError() then.
FileCheck CheckSettingsFile(const std::string& path, unsigned long& lastError);

// See WriteFileSafely: the final target of a link is written, through a temporary file beside it.
bool WriteSettingsFile(const std::string& path, const std::string& text, unsigned long& lastError);

// The file system as the settings worker uses it. Pause waits on `stop` (an event handle) and
// answers false once it is set.
class Win32SettingsFiles final : public SettingsFiles {
 public:
  explicit Win32SettingsFiles(void* stop = nullptr) : stop_(stop) {}
  SettingsLocation Locate(const std::string& givenPath) override {
    return FindSettingsLocation(givenPath);
  }
  SettingsFileRead ReadOnce(const std::string& path) override { return ReadSettingsFileOnce(path); }
  FileCheck Check(const std::string& path, unsigned long& lastError) override {
    return CheckSettingsFile(path, lastError);
  }
  bool Write(const std::string& path, const std::string& bytes, bool createFolder,
             unsigned long& lastError) override;
  bool HeldByAnother(unsigned long lastError) const override;
  bool Pause(unsigned ms) override;

 private:
  void* stop_;
};

// The comment line's time: the current local date in the user's short date format, a blank and
// the time in the user's long time format.
std::string SettingsTimestamp();

}  // namespace gyrandel
