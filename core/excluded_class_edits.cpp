#include "core/excluded_class_edits.h"

namespace gyrandel {

ExcludedClassEdits::Entered ExcludedClassEdits::Enter(const std::string& text) {
  if (text.empty()) return Entered::Nothing;
  Entered entered = Entered::Checked;
  int row = FindItemContaining(text, rows_);
  if (row < 0) {
    row = rows_.Append(text, {}, false, 0);
    if (row < 0) return Entered::Refused;
    entered = Entered::Added;
  }
  rows_.SetChecked(row, true);
  index_.Invalidate();
  return entered;
}

int ExcludedClassEdits::Delete(int row) {
  rows_.Delete(row);
  index_.Invalidate();
  return row < rows_.Count() ? row : rows_.Count() - 1;
}

void ExcludedClassEdits::Clear() {
  index_.Invalidate();
  for (int i = rows_.Count() - 1; i >= 0; --i) rows_.Delete(i);
}

void ExcludedClassEdits::AddLoaded(const std::string& caption, bool checked) {
  rows_.Append(caption, {}, checked, checked ? 1 : 0);
  index_.Invalidate();
}

void ExcludedClassEdits::AddDefaults() {
  for (const char* caption : {"TApplication", "THintWindow"}) AddLoaded(caption, true);
}

}  // namespace gyrandel
