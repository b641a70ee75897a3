#pragma once
// The rotation list's context menu (Display Time..., Check All, Clear All, More Options...) and
// "Remember My Check Marks": the marks the user sets become rules. The main window keeps the
// list (its layout names it) and hears through the host what the menu asks of it.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "core/checkable_list.h"
#include "core/window_rules.h"
#include "core/window_system.h"
#include "toolkit/controls.h"

namespace gyrandel::ui {

// In the main window's own menus, where Ctrl+O opens it too.
inline constexpr char kMoreOptionsItem[] = "More Options...\tCtrl+O";

// A row's window as rules see it, texts in UTF-8.
struct ListedWindow {
  WindowHandle handle = 0;
  std::string program;
  std::string windowClass;
  std::string caption;
  RuleSubject Subject() const { return {program, windowClass, caption}; }
};

class WindowListMenu {
 public:
  struct Host {
    // The executable's file name of a window's process; empty when it cannot be read.
    std::function<std::string(WindowHandle)> programOf;
    // "Remember My Check Marks" and the rules, as in force.
    std::function<bool()> rememberMarks;
    std::function<const std::vector<WindowRule>&()> rules;
    // Marks remembered: the rules to put in force and save at once.
    std::function<void(std::vector<WindowRule>)> remembered;
    // Display Time... on a row whose window is still listed.
    std::function<void(const ListedWindow&)> displayTime;
    std::function<void()> moreOptions;
  };
  // The list and its rows must outlive the menu; `owner` owns the menu and the question.
  WindowListMenu(HWND owner, toolkit::ListView& list, CheckableList& rows, Host host);

  ListedWindow WindowOfRow(int row) const;
  // The program changes the marks (a merge of a pass): not the user's, nothing is remembered.
  void SetMarksQuietly(const std::function<void()>& change);

 private:
  void Open(POINT screen);
  void DisplayTimeClick();
  // Check All and Clear All; with "Remember My Check Marks" on, asks before it makes the rules.
  void SetAllMarks(bool checked);
  void ListChange(int item, toolkit::ListView::Change change);
  void RememberMarksOf(const std::vector<int>& rows);

  HWND owner_;
  toolkit::ListView& list_;
  CheckableList& rows_;
  Host host_;
  toolkit::PopupMenu WindowListPopupMenu;
  // The window whose row the menu was opened on, by its handle text: a tick may move or remove
  // rows while the menu is open.
  std::string contextMenuWindow_;
  // Set while the program itself changes the marks (a merge, Check All, Clear All), so that only
  // the user's own changes reach "Remember My Check Marks".
  bool settingMarks_ = false;
};

}  // namespace gyrandel::ui
