#include "settings/options_in_force.h"

#include <utility>

#include "core/opening_hours.h"

namespace gyrandel {

OptionsInForce::OptionsInForce(Parts parts) : parts_(std::move(parts)) {}

void OptionsInForce::Load(const LoadedSettings& loaded) {
  TakeLoadedOptions(loaded, values_);
  parts_.session.SetRules(values_.rules);
  parts_.session.SetResumeSeconds(values_.PauseOnUseSeconds());
  parts_.session.SetPerMonitor(values_.perMonitor);
  parts_.session.SetHours(ReadOpeningHours(values_.hours).hours);
  parts_.keepLog(values_.keepLog);
}

void OptionsInForce::Apply(const OptionSettings& merged, const std::function<void()>& runValue) {
  ApplyRules(merged.rules, merged.rememberMarks);
  if (merged.keepLog != values_.keepLog) {
    values_.keepLog = merged.keepLog;
    parts_.keepLog(values_.keepLog);
    parts_.changed();
  }
  runValue();
  ApplyHoldOptions(merged.pauseOnUse, merged.resumeSeconds, merged.keepDisplayOn);
  if (merged.perMonitor != values_.perMonitor) {
    values_.perMonitor = merged.perMonitor;
    parts_.session.SetPerMonitor(values_.perMonitor);
    parts_.changed();
  }
  ApplyHours(merged.hours);
}

void OptionsInForce::ApplyRules(std::vector<WindowRule> rules, bool rememberMarks) {
  if (rules == values_.rules && rememberMarks == values_.rememberMarks) return;
  values_.rules = std::move(rules);
  values_.rememberMarks = rememberMarks;
  parts_.session.SetRules(values_.rules);
  parts_.changed();
}

void OptionsInForce::ApplyHoldOptions(bool pauseOnUse, int resumeSeconds, bool keepDisplayOn) {
  if (pauseOnUse == values_.pauseOnUse && resumeSeconds == values_.resumeSeconds &&
      keepDisplayOn == values_.keepDisplayOn)
    return;
  values_.pauseOnUse = pauseOnUse;
  values_.resumeSeconds = resumeSeconds;
  values_.keepDisplayOn = keepDisplayOn;
  parts_.session.SetResumeSeconds(values_.PauseOnUseSeconds());
  FollowHoldOptions(parts_.rotating());
  parts_.changed();
}

void OptionsInForce::ApplyHours(std::string hours) {
  if (hours == values_.hours) return;
  values_.hours = std::move(hours);
  parts_.session.SetHours(ReadOpeningHours(values_.hours).hours);
  parts_.changed();
}

}  // namespace gyrandel
