#pragma once
// The options of More Options as the running program has them: kept, put into the rotation and
// the log as they change, and Save woken by a change the user made. What the main window's own
// fields hold is not here. Portable: the log and Save are the window's, behind callbacks.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/rotation_session.h"
#include "core/window_rules.h"
#include "settings/option_settings.h"
#include "settings/settings_text.h"

namespace gyrandel {

class OptionsInForce {
 public:
  struct Parts {
    RotationSession& session;
    // "Keep A Log" in force: the log file opened or dropped.
    std::function<void(bool kept)> keepLog;
    // The user changed an option: Save wakes up.
    std::function<void()> changed;
    // Whether the rotation runs (in the tray): More Options may be open from there.
    std::function<bool()> rotating;
  };
  explicit OptionsInForce(Parts parts);

  const OptionSettings& Values() const { return values_; }

  // A file read, in force at once; not a change by the user.
  void Load(const LoadedSettings& loaded);
  // An edit of the rules (Display Time..., Remember My Check Marks); the option stays.
  void ApplyRules(std::vector<WindowRule> rules) {
    ApplyRules(std::move(rules), values_.rememberMarks);
  }
  // More Options' edits, merged: the Run value's change (`runValue`) at its place among them,
  // after the rules and the log.
  void Apply(const OptionSettings& merged, const std::function<void()>& runValue);

  // The use check and the display request as the options say, while rotating; both off
  // otherwise.
  void FollowHoldOptions(bool rotating) {
    parts_.session.FollowHoldOptions(rotating, values_.keepDisplayOn);
  }

 private:
  void ApplyRules(std::vector<WindowRule> rules, bool rememberMarks);
  void ApplyHoldOptions(bool pauseOnUse, int resumeSeconds, bool keepDisplayOn);
  void ApplyHours(std::string hours);

  Parts parts_;
  OptionSettings values_;
};

}  // namespace gyrandel
