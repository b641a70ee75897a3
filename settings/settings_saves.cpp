#include "settings/settings_saves.h"

#include <utility>
#include <vector>

namespace gyrandel {

SettingsValues SettingsSaves::Hand(SettingsValues current, bool quiet) {
  SettingsValues values = std::move(current);
  if (quiet && fileValues_) {
    std::vector<WindowRule> rules = std::move(values.rules);
    const bool rememberMarks = values.rememberMarks;
    values = *fileValues_;
    values.rules = std::move(rules);
    values.rememberMarks = rememberMarks;
  }
  // Without the time stamp, which every save changes.
  handedText_ = BuildSettingsText(values, {});
  handedValues_ = values;
  return values;
}

bool SettingsSaves::Saved(std::uint32_t save, std::uint32_t lastAsked) {
  if (save == lastAsked) fileValues_ = handedValues_;
  if (closeAfter_ != save) return false;
  closeAfter_.reset();
  closing_ = true;
  return true;
}

bool SettingsSaves::NothingLeft(const SettingsValues& current) const {
  return BuildSettingsText(current, {}) == handedText_;
}

void SettingsSaves::Failed(std::uint32_t save) {
  if (closeAfter_ == save) closeAfter_.reset();
}

}  // namespace gyrandel
