#pragma once
// What the user's edits of the excluded class list do to its rows and to the index the passes
// read: a class typed and entered, a mark set or cleared, a row deleted, the rows loaded. The
// rows are the list control's own; each edit leaves the index to read them again.
#include <string>

#include "core/checkable_list.h"
#include "core/excluded_class_index.h"

namespace gyrandel {

class ExcludedClassEdits {
 public:
  // The rows must outlive the edits. A row's data word holds the mark last taken, 1 for checked.
  explicit ExcludedClassEdits(CheckableList& rows) : rows_(rows), index_(rows) {}

  ExcludedClassIndex& Index() { return index_; }
  // Something else changed the rows (a label edit): the next question reads them again.
  void RowsChanged() { index_.Invalidate(); }

  enum class Entered {
    Nothing,  // No text.
    Checked,  // The first row holding the text is checked; the text stays in the field.
    Added,    // The text is a new row at the end, checked; the field is emptied.
    Refused,  // The list took no new row: the text stays for another try.
  };
  Entered Enter(const std::string& text);

  // The list reports state changes for selection and focus too: true only when the row's mark
  // differs from the one last taken. TakeMark records it.
  bool MarkChanged(int row) const { return rows_.Checked(row) != (rows_.Data(row) != 0); }
  void TakeMark(int row) { rows_.SetData(row, rows_.Checked(row) ? 1 : 0); }

  // Deletes the row; answers the row to select after it (the one that took its place, else the
  // one before), -1 when the list is empty.
  int Delete(int row);

  // Loading is not an edit by the user: the rows are replaced without a change of their own.
  void Clear();
  void AddLoaded(const std::string& caption, bool checked);
  // The classes a new installation leaves out.
  void AddDefaults();

 private:
  CheckableList& rows_;
  ExcludedClassIndex index_;
};

}  // namespace gyrandel
