#pragma once
// The dialog "Window Rule": one rule's program, window class, caption pattern, seconds, check
// mark, hours (a red line under them says what is wrong with them as they are typed), how its
// window shows and on which monitor. OK takes the fields only when they make a valid rule;
// otherwise a red message under the fields says what is wrong and the focus goes to that field;
// the message goes as soon as that field can be taken. Cancel and Esc change nothing. Laid out in dialog units.

#include <windows.h>

#include <optional>

#include "core/rule_texts.h"
#include "core/window_rules.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"

namespace gyrandel::ui {

class TWindowRuleDialog final : public toolkit::Form {
 public:
  explicit TWindowRuleDialog(HWND owner);

  // Shows the dialog filled with `rule`, the focus on `focus`, and waits until it closes: the rule
  // as the user left it after OK, nothing after Cancel or Esc.
  std::optional<WindowRule> Edit(const WindowRule& rule, RuleField focus);

  toolkit::Label ProgramLabel;
  toolkit::Edit ProgramEdit;
  toolkit::Label ClassLabel;
  toolkit::Edit ClassEdit;
  toolkit::Label CaptionLabel;
  toolkit::Edit CaptionEdit;
  toolkit::Label SecondsLabel;
  toolkit::Edit SecondsEdit;
  toolkit::Label SecondsHintLabel;
  toolkit::Label MarkLabel;
  toolkit::DropDown MarkSelector;
  toolkit::Label HoursLabel;
  toolkit::Edit HoursEdit;
  // In red, what is wrong with the typed hours; empty while they can be read.
  toolkit::Label HoursErrorLabel;
  toolkit::Label ShowLabel;
  toolkit::DropDown ShowSelector;
  toolkit::Label MonitorLabel;
  toolkit::Edit MonitorEdit;
  toolkit::Label MonitorHintLabel;
  toolkit::Label ErrorLabel;
  toolkit::Button OKButton;
  toolkit::Button CancelButton;

 protected:
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OKButtonClick();
  RuleTexts FieldTexts() const;
  // A field changed: the red line goes once the field it names can be taken.
  void FieldChange();
  HWND FieldWindow(RuleField field);
  // The hours' red line follows the text; false when it shows a fault.
  bool ShowHoursError();
  WindowRule original_;
  std::optional<WindowRule> result_;
  std::optional<RuleField> shownError_;
};

}  // namespace gyrandel::ui
