#pragma once
// The window "More Options": the list "Window Rules" with Add, Edit, Remove, Move Up and Move
// Down (which follow the selection; a double-click or Enter on a rule edits it, Delete removes
// it), and the options beneath it. It works on a copy: OK hands the edited values back, Cancel
// and Esc drop them. Laid out in dialog units; on a short screen the list gives up height.

#include <windows.h>

#include <string>
#include <vector>

#include "core/text_codec.h"
#include "core/use_hold.h"
#include "core/window_rules.h"
#include "settings/option_settings.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"

namespace gyrandel::ui {

// What the window edits; each option of the window has its field here.
struct MoreOptionsValues : OptionSettings {
  // Kept in the user's Run value, not in the settings file.
  bool startWithWindows = false;
  // The machine's Run value starts this exe: shown checked and greyed, and left as it is.
  bool startsForEveryUser = false;
  // The settings file in use, UTF-8; shown, not edited.
  std::string settingsPath;
};

class TMoreOptionsForm final : public toolkit::Form {
 public:
  // Owned by `owner`, which stays disabled while the window is open.
  explicit TMoreOptionsForm(HWND owner);

  // Shows the window with these values and waits until it closes; true after OK, with the edits
  // in `values`; false after Cancel or Esc, with `values` untouched.
  bool Edit(MoreOptionsValues& values);

  // The window of the "Window Rule" dialog while one is open, else this form's.
  HWND FrontWindow() const;

  toolkit::Label RulesLabel;
  toolkit::ListView RuleList;
  toolkit::Button AddButton;
  toolkit::Button EditButton;
  toolkit::Button RemoveButton;
  toolkit::Button MoveUpButton;
  toolkit::Button MoveDownButton;
  toolkit::CheckBox RememberMarksOption;
  toolkit::CheckBox PauseOnUseOption;
  toolkit::Label ResumeAfterLabel;
  toolkit::Edit ResumeSecondsEdit;
  toolkit::UpDown ResumeSecondsSelector;
  toolkit::Label ResumeSecondsLabel;
  toolkit::CheckBox KeepDisplayOnOption;
  toolkit::CheckBox PerMonitorOption;
  toolkit::CheckBox HoursOption;
  toolkit::Edit HoursEdit;
  // The next change in words, or in red what is wrong with the text.
  toolkit::Label HoursLineLabel;
  toolkit::CheckBox KeepLogOption;
  toolkit::Button OpenLogButton;
  toolkit::CheckBox StartWithWindowsOption;
  toolkit::Label EveryUserLabel;
  toolkit::Label SettingsFileLabel;
  toolkit::Edit SettingsFileEdit;
  toolkit::Button OKButton;
  toolkit::Button CancelButton;

 protected:
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void AddButtonClick();
  void EditButtonClick();
  void RemoveButtonClick();
  void MoveButtonClick(int step);
  // Edit, Remove, Move Up and Move Down act on the selected rule: enabled only where they can.
  void RuleListSelectionChange();
  // The seconds row is for the pause only.
  void PauseOnUseOptionClick();
  // The field as a number of seconds in range; the selector's when the field holds none.
  int ResumeSeconds() const;
  void OpenLogButtonClick();
  // The field and its line are for the option only; the line follows the text and the clock.
  void HoursOptionClick();
  void ShowHoursLine();

  // Runs the "Window Rule" dialog on `rule`; true when the user pressed OK.
  bool EditRule(WindowRule& rule);
  void InsertRow(int index);
  void ShowRow(int index);
  void SelectRow(int index);

  std::vector<WindowRule> rules_;
  HWND ruleDialog_ = nullptr;
  bool selectionChangePosted_ = false;
  bool hoursLineError_ = false;
  // The line's next change moves on with the clock while the window is open.
  toolkit::Timer HoursLineTimer;
};

}  // namespace gyrandel::ui
