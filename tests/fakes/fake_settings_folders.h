#pragma once
// A file system for the settings location: the folders that can be written and the files that
// exist, by exact path; it records the folders it was asked about.
#include <set>
#include <string>
#include <vector>

#include "settings/settings_location.h"

namespace gyrandel {

class FakeSettingsFolders final : public SettingsFolders {
 public:
  std::set<std::string> writable;
  std::set<std::string> files;
  std::vector<std::string> askedToWrite;

  bool CanWrite(const std::string& folder) override {
    askedToWrite.push_back(folder);
    return writable.count(folder) != 0;
  }
  bool Exists(const std::string& path) override { return files.count(path) != 0; }
};

}  // namespace gyrandel
