#include "ui/window_rule_dialog.h"

#include <variant>

#include "core/opening_hours.h"

namespace gyrandel::ui {

namespace {

constexpr COLORREF kErrorColour = RGB(192, 0, 0);

// The layout, in dialog units: one row per field, its label at the left margin and the field at
// kFieldX; the red line and the buttons below the last row. A new field is a new row.
constexpr int kMargin = 7;
constexpr int kFieldX = 70;
constexpr int kFieldWidth = 190;
constexpr int kRowPitch = 17;
constexpr int kEditHeight = 12;
constexpr int kLabelDrop = 2;  // a label's text sits level with its field's
constexpr int kFieldRows = 9;  // the hours' red line takes a row of its own
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;
constexpr int RowY(int row) { return kMargin + row * kRowPitch; }
constexpr int kErrorY = RowY(kFieldRows) - 1;
constexpr int kButtonY = kErrorY + 13;
constexpr int kClientWidth = kFieldX + kFieldWidth + kMargin;
constexpr int kClientHeight = kButtonY + kButtonHeight + kMargin;

}  // namespace

TWindowRuleDialog::TWindowRuleDialog(HWND owner) {
  CreateForm({.className = "TWindowRuleDialog",
              .caption = "Window Rule",
              .clientWidth = kClientWidth,
              .clientHeight = kClientHeight,
              .units = Units::DialogUnits,
              .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPSIBLINGS,
              .exStyle = WS_EX_DLGMODALFRAME,
              .owner = owner});
  // Creation order is the tab order; each label comes right before its field.
  using Align = toolkit::Label::Align;
  ProgramLabel.Create(*this, "P&rogram:", Align::Left, true);
  ProgramEdit.Create(*this, "");
  ClassLabel.Create(*this, "Window &Class:", Align::Left, true);
  ClassEdit.Create(*this, "", 255);
  CaptionLabel.Create(*this, "Window C&aption:", Align::Left, true);
  CaptionEdit.Create(*this, "");
  SecondsLabel.Create(*this, "&Seconds:", Align::Left, true);
  SecondsEdit.Create(*this, "", 4);
  SecondsHintLabel.Create(*this, "1 to 3600; empty: the main window's seconds");
  MarkLabel.Create(*this, "Check &Mark:", Align::Left, true);
  std::vector<std::string> marks;
  for (RuleMark mark : kMarkChoices) marks.push_back(MarkText(mark));
  MarkSelector.Create(*this, marks);
  HoursLabel.Create(*this, "H&ours:", Align::Left, true);
  HoursEdit.Create(*this, "");
  HoursEdit.SetCueText("always; or such as Mon-Fri 07:30-18:00");
  HoursErrorLabel.Create(*this, "");
  ShowLabel.Create(*this, "Sho&w As:", Align::Left, true);
  std::vector<std::string> shows;
  for (ShowAs show : kShowChoices) shows.push_back(ShowText(show));
  ShowSelector.Create(*this, shows);
  MonitorLabel.Create(*this, "Mo&nitor:", Align::Left, true);
  MonitorEdit.Create(*this, "", 3);
  MonitorHintLabel.Create(*this, "as the display settings number it; empty: where it is");
  ErrorLabel.Create(*this, "");
  OKButton.Create(*this, "OK");
  CancelButton.CreateWithId(*this, "Cancel", IDCANCEL);
  SetDefaultButton(OKButton);

  const int buttonsX = kClientWidth - kMargin - 2 * kButtonWidth - 4;
  ApplyLayout({
      {&ProgramLabel, nullptr, kMargin, RowY(0) + kLabelDrop, 0, 0},
      {&ProgramEdit, nullptr, kFieldX, RowY(0), kFieldWidth, kEditHeight},
      {&ClassLabel, nullptr, kMargin, RowY(1) + kLabelDrop, 0, 0},
      {&ClassEdit, nullptr, kFieldX, RowY(1), kFieldWidth, kEditHeight},
      {&CaptionLabel, nullptr, kMargin, RowY(2) + kLabelDrop, 0, 0},
      {&CaptionEdit, nullptr, kFieldX, RowY(2), kFieldWidth, kEditHeight},
      {&SecondsLabel, nullptr, kMargin, RowY(3) + kLabelDrop, 0, 0},
      {&SecondsEdit, nullptr, kFieldX, RowY(3), 32, kEditHeight},
      {&SecondsHintLabel, nullptr, kFieldX + 37, RowY(3) + kLabelDrop, 0, 0},
      {&MarkLabel, nullptr, kMargin, RowY(4) + kLabelDrop, 0, 0},
      // A drop-down's height counts its list.
      {&MarkSelector, nullptr, kFieldX, RowY(4), 72, 60},
      {&HoursLabel, nullptr, kMargin, RowY(5) + kLabelDrop, 0, 0},
      {&HoursEdit, nullptr, kFieldX, RowY(5), kFieldWidth, kEditHeight},
      {&HoursErrorLabel, nullptr, kFieldX, RowY(6) - 3, 0, 0},
      {&ShowLabel, nullptr, kMargin, RowY(7) + kLabelDrop, 0, 0},
      {&ShowSelector, nullptr, kFieldX, RowY(7), 90, 60},
      {&MonitorLabel, nullptr, kMargin, RowY(8) + kLabelDrop, 0, 0},
      {&MonitorEdit, nullptr, kFieldX, RowY(8), 32, kEditHeight},
      {&MonitorHintLabel, nullptr, kFieldX + 37, RowY(8) + kLabelDrop, 0, 0},
      {&ErrorLabel, nullptr, kMargin, kErrorY, kClientWidth - 2 * kMargin, 0},
      {&OKButton, nullptr, buttonsX, kButtonY, kButtonWidth, kButtonHeight},
      {&CancelButton, nullptr, buttonsX + kButtonWidth + 4, kButtonY, kButtonWidth,
       kButtonHeight},
  });
  OKButton.onClick = [this] { OKButtonClick(); };
  CancelButton.onClick = [this] { EndModal(IDCANCEL); };
  for (toolkit::Edit* field : {&ProgramEdit, &ClassEdit, &CaptionEdit, &SecondsEdit, &MonitorEdit})
    field->onChange = [this] { FieldChange(); };
  MarkSelector.onSelect = [this] { FieldChange(); };
  HoursEdit.onChange = [this] { ShowHoursError(); };
}

std::optional<WindowRule> TWindowRuleDialog::Edit(const WindowRule& rule, RuleField focus) {
  original_ = rule;
  result_.reset();
  ProgramEdit.SetText(rule.program);
  ClassEdit.SetText(rule.windowClass);
  CaptionEdit.SetText(rule.captionPattern);
  SecondsEdit.SetText(SecondsText(rule.seconds));
  int markIndex = 0;
  for (int i = 0; i < static_cast<int>(std::size(kMarkChoices)); ++i)
    if (kMarkChoices[i] == rule.mark) markIndex = i;
  MarkSelector.Select(markIndex);
  HoursEdit.SetText(rule.hours);
  ShowHoursError();
  int showIndex = 0;
  for (int i = 0; i < static_cast<int>(std::size(kShowChoices)); ++i)
    if (kShowChoices[i] == rule.show) showIndex = i;
  ShowSelector.Select(showIndex);
  MonitorEdit.SetText(MonitorText(rule.monitor));
  ErrorLabel.SetText("");
  shownError_.reset();
  // Taken once the modal loop runs, after the activation has put the focus on the first field.
  PostMessageW(Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(FieldWindow(focus)), TRUE);
  ShowModal();
  return result_;
}

HWND TWindowRuleDialog::FieldWindow(RuleField field) {
  switch (field) {
    case RuleField::Program: return ProgramEdit.Handle();
    case RuleField::WindowClass: return ClassEdit.Handle();
    case RuleField::Caption: return CaptionEdit.Handle();
    case RuleField::Seconds: return SecondsEdit.Handle();
    case RuleField::Mark: return MarkSelector.Handle();
    case RuleField::Show: return ShowSelector.Handle();
    case RuleField::Monitor: return MonitorEdit.Handle();
  }
  return ProgramEdit.Handle();
}

RuleTexts TWindowRuleDialog::FieldTexts() const {
  RuleTexts texts;
  texts.program = ProgramEdit.Text();
  texts.windowClass = ClassEdit.Text();
  texts.caption = CaptionEdit.Text();
  texts.seconds = SecondsEdit.Text();
  const int markIndex = MarkSelector.Selected();
  if (markIndex >= 0 && markIndex < static_cast<int>(std::size(kMarkChoices)))
    texts.mark = kMarkChoices[markIndex];
  const int showIndex = ShowSelector.Selected();
  if (showIndex >= 0 && showIndex < static_cast<int>(std::size(kShowChoices)))
    texts.show = kShowChoices[showIndex];
  texts.monitor = MonitorEdit.Text();
  return texts;
}

void TWindowRuleDialog::FieldChange() {
  if (!shownError_ || FieldError(FieldTexts(), *shownError_)) return;
  shownError_.reset();
  ErrorLabel.SetText("");
}

bool TWindowRuleDialog::ShowHoursError() {
  const std::string error = ReadOpeningHours(HoursEdit.Text()).error;
  if (HoursErrorLabel.Text() != error) HoursErrorLabel.SetText(error);
  return error.empty();
}

void TWindowRuleDialog::OKButtonClick() {
  auto read = ReadRuleTexts(FieldTexts());
  if (auto* error = std::get_if<RuleTextError>(&read)) {
    shownError_ = error->field;
    ErrorLabel.SetText(error->message);
    MessageBeep(MB_ICONWARNING);
    SendMessageW(Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(FieldWindow(error->field)),
                 TRUE);
    return;
  }
  // Hours that cannot be read would be ignored: the window would always take part.
  if (!ShowHoursError()) {
    MessageBeep(MB_ICONWARNING);
    SendMessageW(Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(HoursEdit.Handle()), TRUE);
    return;
  }
  WindowRule rule = std::get<WindowRule>(std::move(read));
  rule.hours = HoursEdit.Text();
  // Unchanged, a rule keeps being what it was (one that "Remember My Check Marks" made, say).
  WindowRule unchanged = original_;
  unchanged.remembered = false;
  rule.remembered = original_.remembered && rule == unchanged;
  result_ = std::move(rule);
  EndModal(IDOK);
}

LRESULT TWindowRuleDialog::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND control = reinterpret_cast<HWND>(lParam);
  if (message == WM_CTLCOLORSTATIC &&
      (control == ErrorLabel.Handle() || control == HoursErrorLabel.Handle())) {
    HDC dc = reinterpret_cast<HDC>(wParam);
    SetTextColor(dc, kErrorColour);
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
  }
  return Form::WndProc(message, wParam, lParam);
}

}  // namespace gyrandel::ui
