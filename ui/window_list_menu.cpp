#include "ui/window_list_menu.h"

#include <utility>

#include "core/rotation_list.h"
#include "ui/main_window_identity.h"

namespace gyrandel::ui {

WindowListMenu::WindowListMenu(HWND owner, toolkit::ListView& list, CheckableList& rows,
                               Host host)
    : owner_(owner), list_(list), rows_(rows), host_(std::move(host)) {
  WindowListPopupMenu.Add("Display Time...", [this] { DisplayTimeClick(); });
  WindowListPopupMenu.AddSeparator();
  WindowListPopupMenu.Add("Check All", [this] { SetAllMarks(true); });
  WindowListPopupMenu.Add("Clear All", [this] { SetAllMarks(false); });
  WindowListPopupMenu.AddSeparator();
  WindowListPopupMenu.Add(kMoreOptionsItem, [this] { host_.moreOptions(); });
  list_.onContextMenu = [this](POINT screen) { Open(screen); };
  list_.onChange = [this](int item, toolkit::ListView::Change change) { ListChange(item, change); };
}

void WindowListMenu::SetMarksQuietly(const std::function<void()>& change) {
  const bool wasSettingMarks = std::exchange(settingMarks_, true);
  change();
  settingMarks_ = wasSettingMarks;
}

void WindowListMenu::Open(POINT screen) {
  // The row the list opened the menu on: the one under the pointer is focused by the click, and
  // the keyboard's is the focused one.
  int row = list_.Focused();
  if (row < 0) row = list_.Selected();
  contextMenuWindow_ = row >= 0 ? rows_.SubItem(row, kHandleColumn) : std::string();
  WindowListPopupMenu.Popup(owner_, screen.x, screen.y);
}

void WindowListMenu::DisplayTimeClick() {
  int row = -1;
  for (int i = 0; i < rows_.Count() && row < 0; ++i)
    if (rows_.SubItem(i, kHandleColumn) == contextMenuWindow_) row = i;
  // The window went away while the menu was open.
  if (row < 0) return;
  host_.displayTime(WindowOfRow(row));
}

// The rotation reads the marks from the list at each tick. "Remember My Check Marks" counts the
// menu's changes as the user's own, one rule per changed row and one save for them all.
void WindowListMenu::SetAllMarks(bool checked) {
  std::vector<int> changed;
  for (int i = 0; i < rows_.Count(); ++i)
    if (rows_.Checked(i) != checked) changed.push_back(i);
  // One rule per row is many rules at once: asked once, before the marks change. No changes the
  // marks as without the option.
  const bool remember =
      host_.rememberMarks() && !changed.empty() &&
      toolkit::ShowMessageBox(owner_,
                              "Remember the mark of all " + std::to_string(changed.size()) +
                                  " windows?",
                              kMainWindowTitle, MB_ICONQUESTION | MB_YESNO) == IDYES;
  SetMarksQuietly([&] { list_.SetAllChecked(checked); });
  if (remember) RememberMarksOf(changed);
}

void WindowListMenu::ListChange(int item, toolkit::ListView::Change change) {
  // A click on the check box or Space: the list has already changed the mark.
  if (change != toolkit::ListView::Change::State || settingMarks_) return;
  RememberMarksOf({item});
}

ListedWindow WindowListMenu::WindowOfRow(int row) const {
  ListedWindow window;
  window.handle = WindowHandleOfText(rows_.SubItem(row, kHandleColumn)).value_or(0);
  window.program = host_.programOf(window.handle);
  window.windowClass = rows_.SubItem(row, kClassColumn);
  window.caption = rows_.SubItem(row, kTitleColumn);
  return window;
}

void WindowListMenu::RememberMarksOf(const std::vector<int>& rows) {
  if (!host_.rememberMarks() || rows.empty()) return;
  std::vector<WindowRule> rules = host_.rules();
  for (int row : rows) RememberCheckMark(rules, WindowOfRow(row).Subject(), rows_.Checked(row));
  host_.remembered(std::move(rules));
}

}  // namespace gyrandel::ui
