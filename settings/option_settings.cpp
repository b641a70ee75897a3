#include "settings/option_settings.h"

#include "settings/settings_merge.h"

namespace gyrandel {

void TakeLoadedOptions(const LoadedSettings& loaded, OptionSettings& options) {
  options.rules = loaded.rules;
  options.rememberMarks = loaded.rememberMarks;
  options.keepLog = loaded.keepLog;
  options.pauseOnUse = loaded.pauseOnUseSeconds > 0;
  if (options.pauseOnUse) options.resumeSeconds = loaded.pauseOnUseSeconds;
  options.keepDisplayOn = loaded.keepDisplayOn;
  options.perMonitor = loaded.perMonitor;
  options.hours = loaded.hours;
}

void PutOptions(const OptionSettings& options, SettingsValues& values) {
  values.rules = options.rules;
  values.rememberMarks = options.rememberMarks;
  values.keepLog = options.keepLog;
  values.pauseOnUseSeconds = options.PauseOnUseSeconds();
  values.keepDisplayOn = options.keepDisplayOn;
  values.perMonitor = options.perMonitor;
  values.hours = options.hours;
}

OptionSettings MergeOptionEdits(const OptionSettings& shown, const OptionSettings& edited,
                                const OptionSettings& current) {
  OptionSettings merged;
  merged.rules = MergeRuleEdits(shown.rules, edited.rules, current.rules);
  merged.rememberMarks = MergedEdit(shown.rememberMarks, edited.rememberMarks,
                                    current.rememberMarks);
  merged.keepLog = MergedEdit(shown.keepLog, edited.keepLog, current.keepLog);
  merged.pauseOnUse = MergedEdit(shown.pauseOnUse, edited.pauseOnUse, current.pauseOnUse);
  merged.resumeSeconds =
      MergedEdit(shown.resumeSeconds, edited.resumeSeconds, current.resumeSeconds);
  merged.keepDisplayOn =
      MergedEdit(shown.keepDisplayOn, edited.keepDisplayOn, current.keepDisplayOn);
  merged.perMonitor = MergedEdit(shown.perMonitor, edited.perMonitor, current.perMonitor);
  merged.hours = MergedEdit(shown.hours, edited.hours, current.hours);
  return merged;
}

}  // namespace gyrandel
