#pragma once
// More Options and the Window Rule dialog as the main window opens them: one at a time, what
// they show, and what of their edits goes on top of the settings in force when they close (a
// reload may have come meanwhile). The Run value is theirs; the settings are the host's.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "core/window_rules.h"
#include "settings/option_settings.h"
#include "ui/more_options_form.h"
#include "ui/window_list_menu.h"

namespace gyrandel::ui {

class OptionDialogs {
 public:
  struct Host {
    // The settings More Options edits, as in force now.
    std::function<const OptionSettings&()> current;
    // The settings file in use, shown.
    std::function<std::string()> settingsPath;
    // A dialog closed: a reload that came while it was open goes first.
    std::function<void()> closed;
    // More Options' edits merged over `current` after the reload: the host puts them in force,
    // the Run value's change (`runValue`) after the rules and the log, as before the rest.
    std::function<void(const OptionSettings& merged, const std::function<void()>& runValue)> apply;
    // Display Time...'s edited rule in its place among the rules in force.
    std::function<void(std::vector<WindowRule> rules)> applyRules;
  };
  // `runValuePath`: the settings file a start with Windows names, as this start was given it.
  OptionDialogs(HWND owner, std::string runValuePath, Host host);

  // The front window of an open More Options or Window Rule dialog; null when none is open.
  HWND Front() const;
  // Opens More Options, or brings the open dialog to the front.
  void MoreOptions();
  // The Window Rule dialog for the rule that applies to the window, or a new one for exactly it;
  // nothing while a dialog is open.
  void DisplayTime(const ListedWindow& window);

 private:
  HWND owner_;
  std::string runValuePath_;
  Host host_;
  TMoreOptionsForm* moreOptionsForm_ = nullptr;
  HWND windowRuleDialog_ = nullptr;
};

}  // namespace gyrandel::ui
