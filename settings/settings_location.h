#pragma once
// Where the settings file lives: the file given on the command line; else "Gyrandel.ini" beside
// the program when its folder can be written; else (a copy installed where the user cannot write,
// such as Program Files) the one in the user's application data folder. Nothing here touches the
// file system: it asks through SettingsFolders.
#include <functional>
#include <string>

namespace gyrandel {

inline constexpr char kSettingsFileName[] = "Gyrandel.ini";

// The two questions the choice asks of the file system.
class SettingsFolders {
 public:
  virtual ~SettingsFolders() = default;
  // Whether a file can be created in `folder` (given with its trailing backslash).
  virtual bool CanWrite(const std::string& folder) = 0;
  virtual bool Exists(const std::string& path) = 0;
};

struct SettingsPlaces {
  std::string givenPath;      // from the command line, absolute; empty when none was given
  std::string programFolder;  // the executable's folder, with its trailing backslash
  // The user's application data folder with its backslash, or empty; asked for only when the
  // program folder cannot be written, as the shell's answer is slow to get at start-up.
  std::function<std::string()> appDataFolder;
};

struct SettingsLocation {
  std::string readPath;  // the file read at start-up and watched
  std::string savePath;  // the file Save writes
  // Save creates the folder of savePath first (the program's own one in application data).
  bool createSaveFolder = false;

  friend bool operator==(const SettingsLocation&, const SettingsLocation&) = default;
};

SettingsLocation ChooseSettingsLocation(const SettingsPlaces& places, SettingsFolders& folders);

// After a successful save the saved file is the one read from then on.
void SettingsSaved(SettingsLocation& location);

// The path shown to the user: the file in use, and where Save writes when that is elsewhere.
std::string ShownSettingsPath(const SettingsLocation& location);

}  // namespace gyrandel
