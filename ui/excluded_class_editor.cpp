#include "ui/excluded_class_editor.h"

#include <utility>

#include "toolkit/error_report.h"

namespace gyrandel::ui {

ExcludedClassEditor::ExcludedClassEditor(HWND owner, toolkit::Edit& edit, toolkit::ListView& list,
                                         Callbacks callbacks)
    : owner_(owner), edit_(edit), list_(list), callbacks_(std::move(callbacks)), rows_(list) {
  edit_.onKeyPress = [this](char& key) { EditKeyPress(key); };
  list_.onKeyUp = [this](WORD key) { ListKeyUp(key); };
  list_.onChange = [this](int item, toolkit::ListView::Change change) { ListChange(item, change); };
}

void ExcludedClassEditor::Load(const std::vector<ExcludedClass>& classes) {
  loading_ = true;
  {
    const toolkit::ListView::RedrawPause pause(list_);
    edits_.Clear();
    for (const ExcludedClass& entry : classes) edits_.AddLoaded(entry.caption, entry.checked);
  }
  loading_ = false;
}

void ExcludedClassEditor::ShowDefaults() {
  loading_ = true;
  edits_.Clear();
  edits_.AddDefaults();
  loading_ = false;
}

std::vector<ExcludedClass> ExcludedClassEditor::Classes() const {
  std::vector<ExcludedClass> classes;
  for (int i = 0; i < rows_.Count(); ++i) classes.push_back({rows_.Caption(i), rows_.Checked(i)});
  return classes;
}

void ExcludedClassEditor::KeepHorizontalBarHidden() {
  list_.onWindowPosChanging = [this] { HideHorizontalBar(); };
  HideHorizontalBar();
}

// One column sized to the list: a horizontal bar would only ever scroll by the border width.
void ExcludedClassEditor::HideHorizontalBar() { ShowScrollBar(list_.Handle(), SB_HORZ, FALSE); }

void ExcludedClassEditor::EditKeyPress(char& key) {
  if (key != '\r') return;
  switch (edits_.Enter(edit_.Text())) {
    case ExcludedClassEdits::Entered::Nothing:
    case ExcludedClassEdits::Entered::Refused:
      return;
    case ExcludedClassEdits::Entered::Added:
      key = 0;
      edit_.SetText("");
      break;
    case ExcludedClassEdits::Entered::Checked:
      break;
  }
  callbacks_.refresh();
}

void ExcludedClassEditor::ListChange(int item, toolkit::ListView::Change change) {
  if (loading_) return;
  if (change != toolkit::ListView::Change::Image) edits_.RowsChanged();
  switch (change) {
    case toolkit::ListView::Change::State:
      if (!edits_.MarkChanged(item)) return;
      callbacks_.refresh();
      edits_.TakeMark(item);
      callbacks_.changed();
      break;
    case toolkit::ListView::Change::Text:
      callbacks_.changed();
      break;
    case toolkit::ListView::Change::Image:
      break;
  }
}

void ExcludedClassEditor::ListKeyUp(WORD key) {
  const int selected = list_.Selected();
  if (selected < 0) return;
  if (key == VK_DELETE) {
    if (toolkit::ShowMessageBox(owner_, "Confirm deletion of entry", "Confirm",
                                MB_ICONQUESTION | MB_YESNO) != IDYES)
      return;
    const int next = edits_.Delete(selected);
    if (next >= 0) list_.Select(next);
    callbacks_.refresh();
  } else if (key == VK_ESCAPE) {
    list_.Deselect(selected);
  }
}

}  // namespace gyrandel::ui
