#pragma once
// The exclude group's behaviour: the class edit's Enter, the list's marks, Delete and Esc, and
// the rows as loaded and saved. The main window keeps the controls (its layout names them) and
// hears of a change to save and of a pass to run through the callbacks.
#include <windows.h>

#include <functional>
#include <vector>

#include "core/excluded_class_edits.h"
#include "desktop/list_view_rows.h"
#include "settings/settings_text.h"
#include "toolkit/controls.h"

namespace gyrandel::ui {

class ExcludedClassEditor {
 public:
  struct Callbacks {
    // A change by the user that Save writes.
    std::function<void()> changed;
    // The rotation list's pass, as the excluded classes changed.
    std::function<void()> refresh;
  };
  // The controls must be created and outlive the editor; `owner` owns the delete question.
  ExcludedClassEditor(HWND owner, toolkit::Edit& edit, toolkit::ListView& list,
                      Callbacks callbacks);

  // What the passes ask.
  ExcludedClassIndex& Index() { return edits_.Index(); }
  // Loaded rows, and the defaults in their place: no change by the user, no Save, no pass.
  void Load(const std::vector<ExcludedClass>& classes);
  void ShowDefaults();
  std::vector<ExcludedClass> Classes() const;
  // The edit and the list greyed, or back.
  void SetEnabled(bool enabled) {
    edit_.SetEnabled(enabled);
    list_.SetEnabled(enabled);
  }
  // Once the rows are first loaded, which may have given the list a vertical bar and with it a
  // horizontal one: from then on the list has no horizontal bar.
  void KeepHorizontalBarHidden();
  void HideHorizontalBar();

 private:
  void EditKeyPress(char& key);
  void ListChange(int item, toolkit::ListView::Change change);
  void ListKeyUp(WORD key);

  HWND owner_;
  toolkit::Edit& edit_;
  toolkit::ListView& list_;
  Callbacks callbacks_;
  ListViewRows rows_;
  ExcludedClassEdits edits_{rows_};
  // While rows are loaded: their notifications are not the user's.
  bool loading_ = false;
};

}  // namespace gyrandel::ui
