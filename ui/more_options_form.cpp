#include "ui/more_options_form.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/rule_texts.h"
#include "settings/settings_text.h"
#include "toolkit/wide_text.h"
#include "platform/event_log_file.h"
#include "ui/window_rule_dialog.h"

namespace gyrandel::ui {

namespace {

enum RuleColumn : int {
  kProgramColumn = 0,
  kClassColumn,
  kCaptionColumn,
  kSecondsColumn,
  kMarkColumn,
  kColumnCount
};

// Rule texts are UTF-8: the list takes them through its wide messages, so characters outside the
// code page show as themselves.
void SetCellText(HWND list, int row, int column, const std::string& utf8) {
  std::wstring text = toolkit::WideFromUtf8(utf8);
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = text.data();
  SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

}  // namespace

TMoreOptionsForm::TMoreOptionsForm(HWND owner) {
  CreateForm({.className = "TMoreOptionsForm",
              .caption = "More Options",
              .clientWidth = 600,
              .clientHeight = 481,
              .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPSIBLINGS,
              .exStyle = WS_EX_DLGMODALFRAME,
              .owner = owner});
  // Creation order is the tab order.
  RulesLabel.Create(*this, "&Window Rules:", toolkit::Label::Align::Left, true);
  RuleList.Create(*this, {.columns = {{"Program", 85},
                                      {"Window Class", 105},
                                      {"Window Caption", 144},
                                      {"Seconds", 58},
                                      {"Check Mark", 70}},
                          .checkBoxes = false,
                          .fullRowSelect = true});
  AddButton.Create(*this, "&Add...");
  EditButton.Create(*this, "&Edit...");
  RemoveButton.Create(*this, "Re&move");
  MoveUpButton.Create(*this, "Move &Up");
  MoveDownButton.Create(*this, "Move &Down");
  RememberMarksOption.Create(*this, "&Remember My Check Marks", false);
  PauseOnUseOption.Create(*this, "&Pause While The Computer Is In Use", false);
  ResumeAfterLabel.Create(*this, "Resume Af&ter", toolkit::Label::Align::Left, true);
  ResumeSecondsEdit.Create(*this, "", 4);
  ResumeSecondsSelector.Create(*this, ResumeSecondsEdit, kMinResumeSeconds, kMaxResumeSeconds,
                               kDefaultResumeSeconds);
  ResumeSecondsLabel.Create(*this, "Seconds Without Input");
  KeepDisplayOnOption.Create(*this, "Keep The D&isplay On While Rotating", false);
  KeepLogOption.Create(*this, "Keep A &Log", false);
  OpenLogButton.Create(*this, "&Open Log");
  StartWithWindowsOption.Create(*this, "Start With Windows And &Begin Rotating", false);
  SettingsFileLabel.Create(*this, "Settings File:");
  SettingsFileEdit.Create(*this, "");
  // Read-only: it still takes the focus, so the path can be selected and copied.
  SendMessageW(SettingsFileEdit.Handle(), EM_SETREADONLY, TRUE, 0);
  OKButton.Create(*this, "OK");
  CancelButton.Create(*this, "Cancel");

  ApplyLayout({
      {&RulesLabel, nullptr, 8, 8, 0, 0},
      {&RuleList, nullptr, 8, 24, 480, 232},
      {&AddButton, nullptr, 496, 24, 96, 25},
      {&EditButton, nullptr, 496, 55, 96, 25},
      {&RemoveButton, nullptr, 496, 86, 96, 25},
      {&MoveUpButton, nullptr, 496, 128, 96, 25},
      {&MoveDownButton, nullptr, 496, 159, 96, 25},
      {&RememberMarksOption, nullptr, 8, 264, 240, 17},
      {&PauseOnUseOption, nullptr, 8, 290, 300, 17},
      {&ResumeAfterLabel, nullptr, 26, 318, 0, 0},
      {&ResumeSecondsEdit, nullptr, 104, 314, 40, 21},
      {&ResumeSecondsSelector, nullptr, 144, 314, 39, 21},
      {&ResumeSecondsLabel, nullptr, 190, 318, 0, 0},
      {&KeepDisplayOnOption, nullptr, 8, 340, 300, 17},
      {&KeepLogOption, nullptr, 8, 366, 180, 17},
      {&OpenLogButton, nullptr, 200, 362, 96, 25},
      {&StartWithWindowsOption, nullptr, 8, 394, 300, 17},
      {&SettingsFileLabel, nullptr, 8, 422, 0, 0},
      {&SettingsFileEdit, nullptr, 90, 418, 502, 21},
      {&OKButton, nullptr, 412, 448, 84, 25},
      {&CancelButton, nullptr, 508, 448, 84, 25},
  });
  SetHint(RememberMarksOption.Handle(),
          "Check to keep the check marks you set in the window list as window rules, saved at "
          "once");
  SetHint(PauseOnUseOption.Handle(),
          "Check to hold the rotation on the window in front while someone uses the keyboard or "
          "mouse");
  SetHint(KeepDisplayOnOption.Handle(),
          "Check to keep the display from turning off while the rotation runs");
  SetHint(KeepLogOption.Handle(),
          "Check to write what Gyrandel does, and which windows it could not show, to a log file "
          "on this computer");
  SetHint(OpenLogButton.Handle(), "Click to view the log file");
  SetHint(StartWithWindowsOption.Handle(),
          "Check to start Gyrandel in the tray at logon, rotating at once");

  AddButton.onClick = [this] { AddButtonClick(); };
  EditButton.onClick = [this] { EditButtonClick(); };
  RemoveButton.onClick = [this] { RemoveButtonClick(); };
  MoveUpButton.onClick = [this] { MoveButtonClick(-1); };
  MoveDownButton.onClick = [this] { MoveButtonClick(1); };
  PauseOnUseOption.onClick = [this] { PauseOnUseOptionClick(); };
  OpenLogButton.onClick = [this] { OpenLogButtonClick(); };
  OKButton.onClick = [this] { EndModal(IDOK); };
  CancelButton.onClick = [this] { EndModal(IDCANCEL); };
}

bool TMoreOptionsForm::Edit(MoreOptionsValues& values) {
  rules_ = values.rules;
  ListView_DeleteAllItems(RuleList.Handle());
  {
    const toolkit::ListView::RedrawPause pause(RuleList);
    for (int i = 0; i < static_cast<int>(rules_.size()); ++i) InsertRow(i);
  }
  if (!rules_.empty()) SelectRow(0);
  RememberMarksOption.SetChecked(values.rememberMarks);
  PauseOnUseOption.SetChecked(values.pauseOnUse);
  const int seconds = std::clamp(values.resumeSeconds, kMinResumeSeconds, kMaxResumeSeconds);
  ResumeSecondsSelector.SetPosition(seconds);
  ResumeSecondsEdit.SetText(std::to_string(seconds));
  PauseOnUseOptionClick();
  KeepDisplayOnOption.SetChecked(values.keepDisplayOn);
  KeepLogOption.SetChecked(values.keepLog);
  StartWithWindowsOption.SetChecked(values.startWithWindows);
  SetWindowTextW(SettingsFileEdit.Handle(), toolkit::WideFromUtf8(values.settingsPath).c_str());
  if (ShowModal() != IDOK) return false;
  values.rules = std::move(rules_);
  values.rememberMarks = RememberMarksOption.Checked();
  values.pauseOnUse = PauseOnUseOption.Checked();
  values.resumeSeconds = ResumeSeconds();
  values.keepDisplayOn = KeepDisplayOnOption.Checked();
  values.keepLog = KeepLogOption.Checked();
  values.startWithWindows = StartWithWindowsOption.Checked();
  return true;
}

void TMoreOptionsForm::PauseOnUseOptionClick() {
  const bool on = PauseOnUseOption.Checked();
  ResumeAfterLabel.SetEnabled(on);
  ResumeSecondsEdit.SetEnabled(on);
  ResumeSecondsSelector.SetEnabled(on);
  ResumeSecondsLabel.SetEnabled(on);
}

int TMoreOptionsForm::ResumeSeconds() const {
  const std::optional<int> typed = ParseDecimalInteger(ResumeSecondsEdit.Text());
  if (!typed) return ResumeSecondsSelector.Position();
  return std::clamp(*typed, kMinResumeSeconds, kMaxResumeSeconds);
}

HWND TMoreOptionsForm::FrontWindow() const { return ruleDialog_ ? ruleDialog_ : Handle(); }

void TMoreOptionsForm::InsertRow(int index) {
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = index;
  item.pszText = const_cast<wchar_t*>(L"");
  SendMessageW(RuleList.Handle(), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  ShowRow(index);
}

void TMoreOptionsForm::ShowRow(int index) {
  const WindowRule& rule = rules_[static_cast<std::size_t>(index)];
  HWND list = RuleList.Handle();
  SetCellText(list, index, kProgramColumn, rule.program);
  SetCellText(list, index, kClassColumn, rule.windowClass);
  SetCellText(list, index, kCaptionColumn, rule.captionPattern);
  SetCellText(list, index, kSecondsColumn, SecondsText(rule.seconds));
  SetCellText(list, index, kMarkColumn, MarkText(rule.mark));
}

void TMoreOptionsForm::SelectRow(int index) {
  RuleList.Select(index);
  ListView_EnsureVisible(RuleList.Handle(), index, FALSE);
}

bool TMoreOptionsForm::EditRule(WindowRule& rule) {
  TWindowRuleDialog dialog(Handle());
  ruleDialog_ = dialog.Handle();
  const std::optional<WindowRule> edited = dialog.Edit(rule, RuleField::Program);
  ruleDialog_ = nullptr;
  if (!edited) return false;
  rule = *edited;
  return true;
}

void TMoreOptionsForm::AddButtonClick() {
  WindowRule rule;
  if (!EditRule(rule)) return;
  // Below the selected rule, where the user is looking; at the end when none is selected.
  const int selected = RuleList.Selected();
  const int index = selected >= 0 ? selected + 1 : static_cast<int>(rules_.size());
  rules_.insert(rules_.begin() + index, std::move(rule));
  InsertRow(index);
  SelectRow(index);
}

void TMoreOptionsForm::EditButtonClick() {
  const int selected = RuleList.Selected();
  if (selected < 0) return;
  WindowRule rule = rules_[static_cast<std::size_t>(selected)];
  if (!EditRule(rule)) return;
  rules_[static_cast<std::size_t>(selected)] = std::move(rule);
  ShowRow(selected);
}

void TMoreOptionsForm::RemoveButtonClick() {
  const int selected = RuleList.Selected();
  if (selected < 0) return;
  rules_.erase(rules_.begin() + selected);
  ListView_DeleteItem(RuleList.Handle(), selected);
  const int count = static_cast<int>(rules_.size());
  if (count > 0) SelectRow(selected < count ? selected : count - 1);
}

void TMoreOptionsForm::MoveButtonClick(int step) {
  const int selected = RuleList.Selected();
  const int target = selected + step;
  if (selected < 0 || target < 0 || target >= static_cast<int>(rules_.size())) return;
  std::swap(rules_[static_cast<std::size_t>(selected)], rules_[static_cast<std::size_t>(target)]);
  ShowRow(selected);
  ShowRow(target);
  SelectRow(target);
}

void TMoreOptionsForm::OpenLogButtonClick() {
  if (platform::OpenLogFileInViewer()) return;
  // Said rather than a button greyed out: the user learns where the log will be.
  const std::wstring path = platform::LogFilePath();
  const std::wstring text =
      path.empty() ? std::wstring(L"Gyrandel has not written a log yet.")
                   : L"Gyrandel has not written a log yet. With \"Keep A Log\" on, it writes "
                     L"one to " + path + L".";
  toolkit::ShowMessageBox(Handle(), toolkit::Utf8FromWide(text), "Open Log",
                          MB_ICONINFORMATION | MB_OK);
}

bool TMoreOptionsForm::PreviewKey(const MSG& message) {
  if (message.message != WM_KEYDOWN) return false;
  switch (message.wParam) {
    case VK_ESCAPE:
      EndModal(IDCANCEL);
      return true;
    case VK_RETURN: {
      // Enter presses the focused button, as in a dialog; anywhere else it is OK.
      toolkit::Button* buttons[] = {&AddButton,     &EditButton,     &RemoveButton,
                                    &MoveUpButton,  &MoveDownButton, &OpenLogButton,
                                    &OKButton,      &CancelButton};
      for (toolkit::Button* button : buttons) {
        if (message.hwnd != button->Handle()) continue;
        PostMessageW(Handle(), WM_COMMAND, MAKEWPARAM(button->Id(), BN_CLICKED),
                     reinterpret_cast<LPARAM>(button->Handle()));
        return true;
      }
      EndModal(IDOK);
      return true;
    }
    case VK_DELETE:
      if (message.hwnd != RuleList.Handle()) return false;
      RemoveButtonClick();
      return true;
    default:
      return false;
  }
}

}  // namespace gyrandel::ui
