#include "ui/window_rule_dialog.h"

#include <variant>


namespace gyrandel::ui {

namespace {

constexpr COLORREF kErrorColour = RGB(192, 0, 0);

}  // namespace

TWindowRuleDialog::TWindowRuleDialog(HWND owner) {
  CreateForm({.className = "TWindowRuleDialog",
              .caption = "Window Rule",
              .clientWidth = 400,
              .clientHeight = 206,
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
  ErrorLabel.Create(*this, "");
  OKButton.Create(*this, "OK");
  CancelButton.Create(*this, "Cancel");

  ApplyLayout({
      {&ProgramLabel, nullptr, 8, 12, 0, 0},
      {&ProgramEdit, nullptr, 112, 8, 280, 21},
      {&ClassLabel, nullptr, 8, 40, 0, 0},
      {&ClassEdit, nullptr, 112, 36, 280, 21},
      {&CaptionLabel, nullptr, 8, 68, 0, 0},
      {&CaptionEdit, nullptr, 112, 64, 280, 21},
      {&SecondsLabel, nullptr, 8, 96, 0, 0},
      {&SecondsEdit, nullptr, 112, 92, 50, 21},
      {&SecondsHintLabel, nullptr, 170, 96, 0, 0},
      {&MarkLabel, nullptr, 8, 124, 0, 0},
      {&MarkSelector, nullptr, 112, 120, 110, 100},
      {&ErrorLabel, nullptr, 8, 150, 384, 0},
      {&OKButton, nullptr, 216, 172, 84, 25},
      {&CancelButton, nullptr, 308, 172, 84, 25},
  });
  OKButton.onClick = [this] { OKButtonClick(); };
  CancelButton.onClick = [this] { EndModal(IDCANCEL); };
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
  ErrorLabel.SetText("");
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
  }
  return ProgramEdit.Handle();
}

void TWindowRuleDialog::OKButtonClick() {
  RuleTexts texts;
  texts.program = ProgramEdit.Text();
  texts.windowClass = ClassEdit.Text();
  texts.caption = CaptionEdit.Text();
  texts.seconds = SecondsEdit.Text();
  const int markIndex = MarkSelector.Selected();
  if (markIndex >= 0 && markIndex < static_cast<int>(std::size(kMarkChoices)))
    texts.mark = kMarkChoices[markIndex];
  auto read = ReadRuleTexts(texts);
  if (auto* error = std::get_if<RuleTextError>(&read)) {
    ErrorLabel.SetText(error->message);
    MessageBeep(MB_ICONWARNING);
    SendMessageW(Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(FieldWindow(error->field)),
                 TRUE);
    return;
  }
  WindowRule rule = std::get<WindowRule>(std::move(read));
  // What the dialog has no field for stays as the rule had it.
  rule.hours = original_.hours;
  rule.show = original_.show;
  rule.monitor = original_.monitor;
  // Unchanged, a rule keeps being what it was (one that "Remember My Check Marks" made, say).
  WindowRule unchanged = original_;
  unchanged.remembered = false;
  rule.remembered = original_.remembered && rule == unchanged;
  result_ = std::move(rule);
  EndModal(IDOK);
}

bool TWindowRuleDialog::PreviewKey(const MSG& message) {
  if (message.message != WM_KEYDOWN) return false;
  // An open drop-down takes Enter and Esc for itself.
  if (MarkSelector.DroppedDown()) return false;
  switch (message.wParam) {
    case VK_ESCAPE:
      EndModal(IDCANCEL);
      return true;
    case VK_RETURN:
      if (message.hwnd == CancelButton.Handle()) {
        EndModal(IDCANCEL);
      } else {
        OKButtonClick();
      }
      return true;
    default:
      return false;
  }
}

LRESULT TWindowRuleDialog::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CTLCOLORSTATIC && reinterpret_cast<HWND>(lParam) == ErrorLabel.Handle()) {
    HDC dc = reinterpret_cast<HDC>(wParam);
    SetTextColor(dc, kErrorColour);
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
  }
  return Form::WndProc(message, wParam, lParam);
}

}  // namespace gyrandel::ui
