#include "settings/settings_location.h"

namespace gyrandel {

SettingsLocation ChooseSettingsLocation(const SettingsPlaces& places, SettingsFolders& folders) {
  if (!places.givenPath.empty()) return {places.givenPath, places.givenPath, false};
  const std::string beside = places.programFolder + kSettingsFileName;
  if (folders.CanWrite(places.programFolder)) return {beside, beside, false};
  const std::string appData = places.appDataFolder ? places.appDataFolder() : std::string();
  if (appData.empty()) return {beside, beside, false};
  const std::string own = appData + "Gyrandel\\" + kSettingsFileName;
  if (folders.Exists(own)) return {own, own, false};
  // An administrator may have put a file beside an installed copy: it counts until the first save.
  return {beside, own, true};
}

void SettingsSaved(SettingsLocation& location) { location.readPath = location.savePath; }

std::string ShownSettingsPath(const SettingsLocation& location) {
  if (location.readPath == location.savePath) return location.readPath;
  return location.readPath + " (Save writes " + location.savePath + ")";
}

}  // namespace gyrandel
