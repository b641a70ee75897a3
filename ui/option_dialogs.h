#pragma once
// More Options and the Window Rule dialog as the main window opens them: one at a time, what
// they show, and what of their edits goes on top of the settings in force when they close (a
// reload may have come meanwhile). The Run value is theirs; the options are OptionsInForce's.
#include <windows.h>

#include <string>
#include <vector>

#include "core/window_rules.h"
#include "settings/option_settings.h"
#include "ui/main_window_settings.h"
#include "ui/more_options_form.h"
#include "settings/options_in_force.h"
#include "ui/window_list_menu.h"

namespace gyrandel::ui {

class OptionDialogs {
 public:
  // `runValuePath`: the settings file a start with Windows names, as this start was given it.
  // The dialogs edit `options`; a reload that came while one was open goes first when it closes.
  OptionDialogs(HWND owner, std::string runValuePath, OptionsInForce& options,
                MainWindowSettings& settings);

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
  OptionsInForce& options_;
  MainWindowSettings& settings_;
  TMoreOptionsForm* moreOptionsForm_ = nullptr;
  HWND windowRuleDialog_ = nullptr;
};

}  // namespace gyrandel::ui
