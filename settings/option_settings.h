#pragma once
// What More Options edits and Save writes beside the main window's own fields: the window rules
// and "Remember My Check Marks", "Keep A Log", the pause while in use and the display request,
// each monitor on its own, and the rotation's hours. The Run value is not among them: it lives in
// the registry, not in the settings file.
#include <string>
#include <vector>

#include "core/use_hold.h"
#include "core/window_rules.h"
#include "settings/settings_text.h"

namespace gyrandel {

struct OptionSettings {
  std::vector<WindowRule> rules;
  bool rememberMarks = false;
  bool keepLog = false;
  bool pauseOnUse = false;
  // Kept while the pause is off, so that it comes back as it was.
  int resumeSeconds = kDefaultResumeSeconds;
  bool keepDisplayOn = false;
  // "Rotate Each Monitor On Its Own".
  bool perMonitor = false;
  // "hours=" as typed, also when it cannot be read (then the rotation always goes on); blank is
  // always.
  std::string hours;

  // "pauseonuse=": 0 while the pause is off.
  int PauseOnUseSeconds() const { return pauseOnUse ? resumeSeconds : 0; }

  friend bool operator==(const OptionSettings&, const OptionSettings&) = default;
};

// A file read over the options in force: a file without the pause keeps the seconds the pause
// would resume after, as More Options last had them.
void TakeLoadedOptions(const LoadedSettings& loaded, OptionSettings& options);

// The options into what Save writes.
void PutOptions(const OptionSettings& options, SettingsValues& values);

// More Options showed `shown`, the user left it as `edited`, and a reload meanwhile made the
// options `current`: only what the user changed goes on top of `current`.
OptionSettings MergeOptionEdits(const OptionSettings& shown, const OptionSettings& edited,
                                const OptionSettings& current);

}  // namespace gyrandel
