#include "ui/option_dialogs.h"

#include <optional>
#include <utility>

#include "core/window_placement.h"
#include "platform/start_with_windows.h"
#include "settings/settings_location.h"
#include "settings/settings_merge.h"
#include "toolkit/error_report.h"
#include "toolkit/system_error_text.h"
#include "ui/window_rule_dialog.h"

namespace gyrandel::ui {

OptionDialogs::OptionDialogs(HWND owner, std::string runValuePath, OptionsInForce& options,
                             MainWindowSettings& settings)
    : owner_(owner), runValuePath_(std::move(runValuePath)), options_(options), settings_(settings) {}

HWND OptionDialogs::Front() const {
  if (windowRuleDialog_) return windowRuleDialog_;
  return moreOptionsForm_ ? moreOptionsForm_->FrontWindow() : nullptr;
}

void OptionDialogs::MoreOptions() {
  if (HWND dialog = Front()) {
    SetForegroundWindow(dialog);
    return;
  }
  TMoreOptionsForm form(owner_);
  MoreOptionsValues shown;
  static_cast<OptionSettings&>(shown) = options_.Values();
  shown.startWithWindows = StartsWithWindows();
  shown.startsForEveryUser = StartsWithWindowsForEveryUser();
  shown.settingsPath = ShownSettingsPath(settings_.Location());
  MoreOptionsValues values = shown;
  moreOptionsForm_ = &form;
  const bool applied = form.Edit(values);
  moreOptionsForm_ = nullptr;
  // A reload meanwhile first; only what the user changed goes on top of it.
  settings_.ApplyHeld();
  if (!applied) return;
  const OptionSettings merged = MergeOptionEdits(shown, values, options_.Values());
  options_.Apply(merged, [&] {
    // Only a change by the user rewrites the Run value: it may name another settings file than
    // this start's, and that stays.
    if (values.startWithWindows == shown.startWithWindows) return;
    const unsigned long error = SetStartWithWindows(values.startWithWindows, runValuePath_);
    if (error != 0)
      toolkit::ShowErrorReport(owner_, "Error changing the start with Windows\n" +
                                           toolkit::SystemErrorText(error));
  });
}

void OptionDialogs::DisplayTime(const ListedWindow& window) {
  if (Front()) return;
  const std::vector<WindowRule> rules = options_.Values().rules;
  const int matched = FirstMatchingRule(rules, window.Subject());
  // The rule that applies now is the one to change; without one, a rule for exactly this window.
  std::optional<WindowRule> matchedRule;
  WindowRule shown;
  if (matched >= 0) {
    shown = rules[static_cast<std::size_t>(matched)];
    matchedRule = shown;
  } else {
    shown.program = window.program;
    shown.windowClass = window.windowClass;
    shown.captionPattern = window.caption;
  }
  TWindowRuleDialog dialog(owner_);
  windowRuleDialog_ = dialog.Handle();
  const std::optional<WindowRule> edited = dialog.Edit(shown, RuleField::Seconds);
  windowRuleDialog_ = nullptr;
  // A reload meanwhile first; the edit goes on top of it.
  settings_.ApplyHeld();
  if (!edited) return;
  // A new rule that would change nothing would only stand in the way of rules below it.
  if (!matchedRule && !edited->seconds && edited->mark == RuleMark::None &&
      !PlacementRule{edited->show, edited->monitor}.Places())
    return;
  std::vector<WindowRule> current = options_.Values().rules;
  PutEditedRule(current, matchedRule, *edited);
  options_.ApplyRules(std::move(current));
}

}  // namespace gyrandel::ui
