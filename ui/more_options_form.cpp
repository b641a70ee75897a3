#include "ui/more_options_form.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/rule_texts.h"
#include "settings/settings_text.h"
#include "toolkit/wide_text.h"
#include "platform/event_log_file.h"
#include "ui/local_wall_clock.h"
#include "ui/window_rule_dialog.h"

namespace gyrandel::ui {

namespace {

enum RuleColumn : int {
  kProgramColumn = 0,
  kClassColumn,
  kCaptionColumn,
  kSecondsColumn,
  kMarkColumn,
  kHoursColumn,
  kShowColumn,
  kColumnCount
};

// The layout, in dialog units: the rule list with its buttons at the right, then one row per
// option. A new option is a new row (and kOptionRows one more).
// Posted to the form: the list's selection changed. A new selection comes as a deselection and
// then a selection; the buttons follow once both are in.
constexpr UINT WM_RULE_SELECTION = WM_APP + 1;

// What is wrong with typed hours.
constexpr COLORREF kErrorTextColor = RGB(192, 0, 0);

bool IsBlankHours(const std::string& text) {
  return text.find_first_not_of(" \t") == std::string::npos;
}

constexpr int kMargin = 7;
constexpr int kListY = 17;
constexpr int kListWidth = 320;
constexpr int kListHeight = 143;
// The list keeps this much at least when the form gives up room on a small screen.
constexpr int kListMinimumWidth = 160;
constexpr int kListMinimumHeight = 30;
constexpr int kSideX = kMargin + kListWidth + 7;
constexpr int kButtonWidth = 59;
constexpr int kButtonHeight = 14;
constexpr int kClientWidth = kSideX + kButtonWidth + kMargin;
constexpr int kOptionsY = kListY + kListHeight + 6;
constexpr int kOptionPitch = 16;
constexpr int kCheckHeight = 10;
constexpr int kEditHeight = 12;
constexpr int kOptionRows = 10;
constexpr int OptionY(int row) { return kOptionsY + row * kOptionPitch; }
constexpr int kOkCancelY = OptionY(kOptionRows) + 2;
constexpr int kClientHeight = kOkCancelY + kButtonHeight + kMargin;

}  // namespace

TMoreOptionsForm::TMoreOptionsForm(HWND owner) {
  CreateForm({.className = "TMoreOptionsForm",
              .caption = "More Options",
              .clientWidth = kClientWidth,
              .clientHeight = kClientHeight,
              .units = Units::DialogUnits,
              .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPSIBLINGS,
              .exStyle = WS_EX_DLGMODALFRAME,
              .owner = owner});
  // Creation order is the tab order.
  RulesLabel.Create(*this, "&Window Rules:", toolkit::Label::Align::Left, true);
  RuleList.Create(*this, {.columns = {{"Program", 42},
                                      {"Window Class", 50},
                                      {"Window Caption", 58},
                                      {"Seconds", 34},
                                      {"Check Mark", 42},
                                      {"Hours", 46},
                                      {"Show As", 44}},
                          .checkBoxes = false,
                          .fullRowSelect = true});
  AddButton.Create(*this, "&Add...");
  EditButton.Create(*this, "&Edit...");
  RemoveButton.Create(*this, "Re&move");
  MoveUpButton.Create(*this, "Move &Up");
  MoveDownButton.Create(*this, "Move &Down");
  RememberMarksOption.Create(*this, "&Remember My Check Marks", false);
  // The options are a group apart from the buttons beside the list.
  StartGroup(RememberMarksOption);
  PauseOnUseOption.Create(*this, "&Pause While The Computer Is In Use", false);
  ResumeAfterLabel.Create(*this, "Resume Af&ter", toolkit::Label::Align::Left, true);
  ResumeSecondsEdit.Create(*this, "", 4);
  ResumeSecondsSelector.Create(*this, ResumeSecondsEdit, kMinResumeSeconds, kMaxResumeSeconds,
                               kDefaultResumeSeconds);
  ResumeSecondsLabel.Create(*this, "Seconds Without Input");
  KeepDisplayOnOption.Create(*this, "Keep The D&isplay On While Rotating", false);
  HoursOption.Create(*this, "Rotate O&nly During These Hours", false);
  HoursEdit.Create(*this, "");
  HoursEdit.SetCueText("Mon-Fri 07:30-18:00; Sat 09:00-13:00");
  HoursLineLabel.Create(*this, "");
  PerMonitorOption.Create(*this, "Rotate Ea&ch Monitor On Its Own", false);
  KeepLogOption.Create(*this, "Keep A &Log", false);
  OpenLogButton.Create(*this, "&Open Log");
  StartWithWindowsOption.Create(*this, "Start With Windows And &Begin Rotating", false);
  EveryUserLabel.Create(*this, "Set for every user by the installation");
  SettingsFileLabel.Create(*this, "Settings File:");
  SettingsFileEdit.Create(*this, "");
  // Read-only: it still takes the focus, so the path can be selected and copied.
  SendMessageW(SettingsFileEdit.Handle(), EM_SETREADONLY, TRUE, 0);
  OKButton.Create(*this, "OK");
  CancelButton.CreateWithId(*this, "Cancel", IDCANCEL);
  SetDefaultButton(OKButton);

  // A row's text sits level with a field beside it.
  constexpr int kDrop = 2;
  constexpr int kCheckWidth = 200;
  constexpr int kHoursEditX = 130;
  // Room for the line beside it.
  constexpr int kStartCheckWidth = 165;
  ApplyLayout({
      {&RulesLabel, nullptr, kMargin, kMargin, 0, 0},
      {&RuleList, nullptr, kMargin, kListY, kListWidth, kListHeight},
      {&AddButton, nullptr, kSideX, kListY, kButtonWidth, kButtonHeight},
      {&EditButton, nullptr, kSideX, kListY + 18, kButtonWidth, kButtonHeight},
      {&RemoveButton, nullptr, kSideX, kListY + 36, kButtonWidth, kButtonHeight},
      {&MoveUpButton, nullptr, kSideX, kListY + 62, kButtonWidth, kButtonHeight},
      {&MoveDownButton, nullptr, kSideX, kListY + 80, kButtonWidth, kButtonHeight},
      {&RememberMarksOption, nullptr, kMargin, OptionY(0), kCheckWidth, kCheckHeight},
      {&PauseOnUseOption, nullptr, kMargin, OptionY(1), kCheckWidth, kCheckHeight},
      {&ResumeAfterLabel, nullptr, kMargin + 12, OptionY(2) + kDrop, 0, 0},
      {&ResumeSecondsEdit, nullptr, 70, OptionY(2), 27, kEditHeight},
      {&ResumeSecondsSelector, nullptr, 97, OptionY(2), 26, kEditHeight},
      {&ResumeSecondsLabel, nullptr, 128, OptionY(2) + kDrop, 0, 0},
      {&KeepDisplayOnOption, nullptr, kMargin, OptionY(3), kCheckWidth, kCheckHeight},
      {&HoursOption, nullptr, kMargin, OptionY(4) + 1, kHoursEditX - kMargin - 4, kCheckHeight},
      {&HoursEdit, nullptr, kHoursEditX, OptionY(4), kClientWidth - kMargin - kHoursEditX,
       kEditHeight},
      {&HoursLineLabel, nullptr, kHoursEditX, OptionY(5), 0, 0},
      {&PerMonitorOption, nullptr, kMargin, OptionY(6), kCheckWidth, kCheckHeight},
      {&KeepLogOption, nullptr, kMargin, OptionY(7), 120, kCheckHeight},
      {&OpenLogButton, nullptr, 133, OptionY(7) - 2, kButtonWidth, kButtonHeight},
      {&StartWithWindowsOption, nullptr, kMargin, OptionY(8), kStartCheckWidth, kCheckHeight},
      {&EveryUserLabel, nullptr, kMargin + kStartCheckWidth + 4, OptionY(8) + 1, 0, 0},
      {&SettingsFileLabel, nullptr, kMargin, OptionY(9) + kDrop, 0, 0},
      {&SettingsFileEdit, nullptr, 60, OptionY(9), kClientWidth - kMargin - 60, kEditHeight},
      {&OKButton, nullptr, kClientWidth - kMargin - 2 * 50 - 4, kOkCancelY, 50, kButtonHeight},
      {&CancelButton, nullptr, kClientWidth - kMargin - 50, kOkCancelY, 50, kButtonHeight},
  });
  FollowRightEdge(SettingsFileEdit, RightEdge::Stretches);
  FollowRightEdge(HoursEdit, RightEdge::Stretches);
  FollowRightEdge(OKButton, RightEdge::Moves);
  FollowRightEdge(CancelButton, RightEdge::Moves);
  SetShrinkingRow(RuleList, kListMinimumWidth, kListMinimumHeight);
  SetHint(RememberMarksOption.Handle(),
          "Check to keep the check marks you set in the window list as window rules, saved at "
          "once");
  SetHint(PauseOnUseOption.Handle(),
          "Check to hold the rotation on the window in front while someone uses the keyboard or "
          "mouse");
  SetHint(KeepDisplayOnOption.Handle(),
          "Check to keep the display from turning off while the rotation runs");
  SetHint(HoursOption.Handle(),
          "Check to rotate only during the hours you type, such as Mon-Fri 07:30-18:00; outside "
          "them the window in front stays and the display may turn off");
  SetHint(PerMonitorOption.Handle(),
          "Check to give every monitor its own rotation through the checked windows on it");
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
  HoursOption.onClick = [this] { HoursOptionClick(); };
  HoursEdit.onChange = [this] { ShowHoursLine(); };
  HoursLineTimer.Attach(*this, kHoursRecheckMs, false);
  HoursLineTimer.onTimer = [this] { ShowHoursLine(); };
  OKButton.onClick = [this] { EndModal(IDOK); };
  CancelButton.onClick = [this] { EndModal(IDCANCEL); };
  RuleList.onSelectionChange = [this] {
    if (selectionChangePosted_) return;
    selectionChangePosted_ = PostMessageW(Handle(), WM_RULE_SELECTION, 0, 0) != FALSE;
  };
  RuleList.onActivate = [this](int) { EditButtonClick(); };
  RuleList.onKeyDown = [this](WORD key) {
    if (key == VK_DELETE) RemoveButtonClick();
  };
}

bool TMoreOptionsForm::Edit(MoreOptionsValues& values) {
  rules_ = values.rules;
  RuleList.DeleteAllRows();
  {
    const toolkit::ListView::RedrawPause pause(RuleList);
    for (int i = 0; i < static_cast<int>(rules_.size()); ++i) InsertRow(i);
  }
  if (!rules_.empty()) SelectRow(0);
  RuleListSelectionChange();
  RememberMarksOption.SetChecked(values.rememberMarks);
  PauseOnUseOption.SetChecked(values.pauseOnUse);
  const int seconds = std::clamp(values.resumeSeconds, kMinResumeSeconds, kMaxResumeSeconds);
  ResumeSecondsSelector.SetPosition(seconds);
  ResumeSecondsEdit.SetText(std::to_string(seconds));
  PauseOnUseOptionClick();
  KeepDisplayOnOption.SetChecked(values.keepDisplayOn);
  HoursOption.SetChecked(!IsBlankHours(values.hours));
  HoursEdit.SetText(values.hours);
  HoursOptionClick();
  PerMonitorOption.SetChecked(values.perMonitor);
  KeepLogOption.SetChecked(values.keepLog);
  // The machine's value starts the program for everyone: the user's own would be a second start.
  StartWithWindowsOption.SetChecked(values.startWithWindows || values.startsForEveryUser);
  StartWithWindowsOption.SetEnabled(!values.startsForEveryUser);
  ShowWindow(EveryUserLabel.Handle(), values.startsForEveryUser ? SW_SHOWNA : SW_HIDE);
  SetWindowTextW(SettingsFileEdit.Handle(), toolkit::WideFromUtf8(values.settingsPath).c_str());
  if (ShowModal() != IDOK) return false;
  values.rules = std::move(rules_);
  values.rememberMarks = RememberMarksOption.Checked();
  values.pauseOnUse = PauseOnUseOption.Checked();
  values.resumeSeconds = ResumeSeconds();
  values.keepDisplayOn = KeepDisplayOnOption.Checked();
  values.hours = HoursOption.Checked() ? HoursEdit.Text() : std::string();
  values.perMonitor = PerMonitorOption.Checked();
  values.keepLog = KeepLogOption.Checked();
  if (!values.startsForEveryUser) values.startWithWindows = StartWithWindowsOption.Checked();
  return true;
}

// Changes only whether the row is enabled. Its text and position stay, and ResumeSeconds still
// reads them.
void TMoreOptionsForm::PauseOnUseOptionClick() {
  const bool on = PauseOnUseOption.Checked();
  ResumeAfterLabel.SetEnabled(on);
  ResumeSecondsEdit.SetEnabled(on);
  ResumeSecondsSelector.SetEnabled(on);
  ResumeSecondsLabel.SetEnabled(on);
}

void TMoreOptionsForm::HoursOptionClick() {
  const bool on = HoursOption.Checked();
  HoursEdit.SetEnabled(on);
  HoursLineLabel.SetEnabled(on);
  HoursLineTimer.SetEnabled(on);
  ShowHoursLine();
}

void TMoreOptionsForm::ShowHoursLine() {
  HoursLine line;
  if (HoursOption.Checked()) line = RotationHoursLine(HoursEdit.Text(), LocalWallClock());
  if (line.error != hoursLineError_) {
    hoursLineError_ = line.error;
    InvalidateRect(HoursLineLabel.Handle(), nullptr, TRUE);
  }
  if (HoursLineLabel.Text() != line.text) HoursLineLabel.SetText(line.text);
}

int TMoreOptionsForm::ResumeSeconds() const {
  const std::optional<int> typed = ParseDecimalInteger(ResumeSecondsEdit.Text());
  if (!typed) return ResumeSecondsSelector.Position();
  // A typed number out of range becomes the nearer bound, so OK goes through without an error
  // message.
  return std::clamp(*typed, kMinResumeSeconds, kMaxResumeSeconds);
}

HWND TMoreOptionsForm::FrontWindow() const { return ruleDialog_ ? ruleDialog_ : Handle(); }

void TMoreOptionsForm::InsertRow(int index) {
  // Refused (out of memory), the row is missing from the list but the rule is kept: OK still
  // hands every rule back.
  const int row = RuleList.InsertRow(index, "");
  if (row >= 0) ShowRow(row);
}

void TMoreOptionsForm::ShowRow(int index) {
  const WindowRule& rule = rules_[static_cast<std::size_t>(index)];
  RuleList.SetCellText(index, kProgramColumn, rule.program);
  RuleList.SetCellText(index, kClassColumn, rule.windowClass);
  RuleList.SetCellText(index, kCaptionColumn, rule.captionPattern);
  RuleList.SetCellText(index, kSecondsColumn, SecondsText(rule.seconds));
  RuleList.SetCellText(index, kMarkColumn, MarkText(rule.mark));
  RuleList.SetCellText(index, kHoursColumn, rule.hours);
  // "As It Is" is what a rule does without the key: left empty, as the other columns' defaults.
  RuleList.SetCellText(index, kShowColumn, rule.show == ShowAs::AsItIs ? "" : ShowText(rule.show));
}

void TMoreOptionsForm::SelectRow(int index) {
  RuleList.Select(index);
  RuleList.EnsureVisible(index);
}

void TMoreOptionsForm::RuleListSelectionChange() {
  const int selected = RuleList.Selected();
  const int count = static_cast<int>(rules_.size());
  const bool any = selected >= 0 && selected < count;
  const std::pair<toolkit::Button*, bool> states[] = {
      {&EditButton, any},
      {&RemoveButton, any},
      {&MoveUpButton, any && selected > 0},
      {&MoveDownButton, any && selected < count - 1},
  };
  // A button that greys out while it has the focus would leave the keyboard nowhere.
  HWND focus = GetFocus();
  for (const auto& [button, enabled] : states) {
    if (!enabled && focus == button->Handle())
      SendMessageW(Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(RuleList.Handle()), TRUE);
  }
  for (const auto& [button, enabled] : states) button->SetEnabled(enabled);
}

bool TMoreOptionsForm::EditRule(WindowRule& rule) {
  TWindowRuleDialog dialog(Handle());
  // Set only while the dialog runs, so that FrontWindow answers with it. It is cleared before the
  // dialog object is destroyed on return, so no stale handle is left behind.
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
  RuleListSelectionChange();
}

void TMoreOptionsForm::EditButtonClick() {
  const int selected = RuleList.Selected();
  if (selected < 0) return;
  // The dialog gets a copy, and rules_ is touched only after OK. The row is then rewritten in
  // place, so its position does not change.
  WindowRule rule = rules_[static_cast<std::size_t>(selected)];
  if (!EditRule(rule)) return;
  rules_[static_cast<std::size_t>(selected)] = std::move(rule);
  ShowRow(selected);
}

void TMoreOptionsForm::RemoveButtonClick() {
  const int selected = RuleList.Selected();
  if (selected < 0) return;
  rules_.erase(rules_.begin() + selected);
  RuleList.DeleteRow(selected);
  const int count = static_cast<int>(rules_.size());
  if (count > 0) SelectRow(selected < count ? selected : count - 1);
  RuleListSelectionChange();
}

void TMoreOptionsForm::MoveButtonClick(int step) {
  const int selected = RuleList.Selected();
  const int target = selected + step;
  if (selected < 0 || target < 0 || target >= static_cast<int>(rules_.size())) return;
  std::swap(rules_[static_cast<std::size_t>(selected)], rules_[static_cast<std::size_t>(target)]);
  ShowRow(selected);
  ShowRow(target);
  SelectRow(target);
  RuleListSelectionChange();
}

LRESULT TMoreOptionsForm::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_RULE_SELECTION) {
    selectionChangePosted_ = false;
    RuleListSelectionChange();
    return 0;
  }
  if (message == WM_CTLCOLORSTATIC && hoursLineError_ &&
      reinterpret_cast<HWND>(lParam) == HoursLineLabel.Handle()) {
    HDC dc = reinterpret_cast<HDC>(wParam);
    SetTextColor(dc, kErrorTextColor);
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
  }
  return Form::WndProc(message, wParam, lParam);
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

}  // namespace gyrandel::ui
