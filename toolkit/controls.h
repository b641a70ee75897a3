#pragma once
// Thin, non-owning wrappers for child controls. The parent form owns the control windows (the
// system destroys them with it); a wrapper keeps the handle, answers what the control answers
// (BOOL as bool, a refused insertion as -1) and offers the control's events as std::function
// members that the form sets. Controls that need messages of their own (key filters, scroll-bar
// hiding) are subclassed (window.h).
//
// Arrow keys move the focus within a group (form.h): each label, group box, edit, list and
// drop-down starts one, and push buttons and check boxes created one after another share one.

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/handles.h"
#include "toolkit/window.h"

namespace gyrandel::toolkit {

class Form;
class ListView;

// Window texts in UTF-8, through the W functions.
std::string WindowText(HWND window);
void SetWindowTextUtf8(HWND window, const std::string& text);

// Width and line height of text in the window's own font.
SIZE TextExtent(HWND window, const std::string& text);
// The same in `font` on the screen, for a control not created yet.
SIZE TextExtent(HFONT font, const std::string& text);

class Control : public Window {
 public:
  UINT_PTR Id() const { return id_; }
  std::string Text() const { return WindowText(Handle()); }
  void SetText(const std::string& text) { SetWindowTextUtf8(Handle(), text); }
  bool Enabled() const { return IsWindowEnabled(Handle()) != FALSE; }
  void SetEnabled(bool enabled) { EnableWindow(Handle(), enabled ? TRUE : FALSE); }
  bool Visible() const { return IsWindowVisible(Handle()) != FALSE; }
  void Focus() { SetFocus(Handle()); }

  // Notifications the parent form forwards.
  virtual void OnCommand(WORD /*code*/) {}
  // After the form moved to a screen of another DPI (fonts and places are already new).
  virtual void OnDpiChanged(Form& /*form*/) {}
  virtual std::optional<LRESULT> OnNotify(NMHDR& /*header*/) { return std::nullopt; }

  Control* AsControl() override { return this; }
  virtual ListView* AsListView() { return nullptr; }
  // A group box's caption is drawn in the form's bold font.
  virtual bool IsGroupBox() const { return false; }

 protected:
  struct ControlArgs {
    const char* className = nullptr;
    const char* text = "";
    DWORD style = 0;
    DWORD exStyle = 0;
    bool boldFont = false;
    bool subclass = false;  // route the control's messages through WndProc
    // A push button or check box: joins the group of one created right before it.
    bool buttonRun = false;
    UINT_PTR id = 0;  // 0: the form's next free id
  };
  // Creates the control as a child of the form (placed later by the form's layout).
  void CreateControl(Form& form, const ControlArgs& args);

 private:
  UINT_PTR id_ = 0;
};

class GroupBox final : public Control {
 public:
  // Sits below its contents in the Z order so that it never paints over them.
  void Create(Form& form, const char* caption);
  bool IsGroupBox() const override { return true; }
};

class Label final : public Control {
 public:
  enum class Align { Left, Right, Center };
  // With `mnemonic`, an '&' in the text underlines the next letter instead of showing as itself,
  // and Alt+letter moves the focus to the control created after the label.
  void Create(Form& form, const char* text, Align align = Align::Left, bool mnemonic = false);
  // A label never cuts or wraps its text: when the text is wider than the label, the label grows
  // away from its aligned edge.
  void SetText(const std::string& text);
  std::function<void()> onClick;
  void OnCommand(WORD code) override;

 private:
  Align align_ = Align::Left;
};

class Button final : public Control {
 public:
  // A push button; a non-zero icon id puts that 16 x 16 icon beside the caption.
  void Create(Form& form, const char* caption, int iconId = 0, bool flat = false);
  // A push button with the dialog id the dialog keys use: IDCANCEL is what Esc presses, IDOK what
  // Enter presses in a form without another default button.
  void CreateWithId(Form& form, const char* caption, int id);
  std::function<void()> onClick;
  void OnCommand(WORD code) override;
  void Click() { SendMessageW(Handle(), BM_CLICK, 0, 0); }
  void OnDpiChanged(Form& form) override { LoadGlyph(form); }

 private:
  void LoadGlyph(Form& form);
  int iconId_ = 0;
  unique_hicon glyph_;
};

class CheckBox final : public Control {
 public:
  void Create(Form& form, const char* caption, bool checked);
  bool Checked() const { return SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED; }
  // Sets the mark without running onClick.
  void SetChecked(bool checked) {
    SendMessageW(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  std::function<void()> onClick;
  void OnCommand(WORD code) override;
};

class Edit final : public Control {
 public:
  void Create(Form& form, const char* text, int maxLength = 0);
  // Runs for each typed character before the edit sees it; set the key to 0 to swallow it. A
  // character beyond ASCII comes as the byte 0x80.
  std::function<void(char& key)> onKeyPress;
  // After the text changed, by the user or by SetText.
  std::function<void()> onChange;
  void OnCommand(WORD code) override;
  void SelectAll() { SendMessageW(Handle(), EM_SETSEL, 0, -1); }
  // Grey text shown while the edit is empty, focused or not (EM_SETCUEBANNER); false when the
  // edit refused it.
  bool SetCueText(const std::string& text);

 protected:
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// A drop-down list: one of fixed items, no typing.
class DropDown final : public Control {
 public:
  void Create(Form& form, const std::vector<std::string>& items);
  int Selected() const { return static_cast<int>(SendMessageW(Handle(), CB_GETCURSEL, 0, 0)); }
  // Selects the item (none for -1); answers whether the list took it.
  bool Select(int index);
  bool DroppedDown() const { return SendMessageW(Handle(), CB_GETDROPPEDSTATE, 0, 0) != FALSE; }
  // After the user picked another item (CBN_SELCHANGE), not after Select.
  std::function<void()> onSelect;
  void OnCommand(WORD code) override;
};

class UpDown final : public Control {
 public:
  void Create(Form& form, Edit& buddy, int minimum, int maximum, int position);
  int Position() const;
  // Runs the changing event, as an arrow click does, then moves (unless the event refused).
  void SetPosition(int position);
  enum class Direction { None, Up, Down };
  // Before the control takes a new value; clear `allow` to refuse the change.
  std::function<void(bool& allow, int newValue, Direction direction)> onChanging;
  std::optional<LRESULT> OnNotify(NMHDR& header) override;

 private:
  int minimum_ = 0;
  int maximum_ = 0;
};

class ListView final : public Control {
 public:
  ListView* AsListView() override { return this; }
  struct Column {
    const char* caption;
    int width;  // in the form's layout units; 0: the whole client width
    bool rightAligned = false;
  };
  struct ListArgs {
    std::vector<Column> columns;
    bool checkBoxes = true;
    bool fullRowSelect = false;
    bool columnHeaders = true;
  };
  void Create(Form& form, const ListArgs& args);
  // The form calls this after placing the control and after a DPI change; Create, for a list
  // created in its place.
  void SizeColumns(const Form& form);

  int Count() const { return static_cast<int>(Ask(LVM_GETITEMCOUNT)); }
  int ColumnCount() const;
  int Selected() const { return ListView_GetNextItem(Handle(), -1, LVNI_SELECTED); }
  int Focused() const { return ListView_GetNextItem(Handle(), -1, LVNI_FOCUSED); }
  // Selects and focuses the row (Deselect: neither); false when there is no such row.
  bool Select(int index);
  bool Deselect(int index);
  bool EnsureVisible(int index) { return ListView_EnsureVisible(Handle(), index, FALSE) != FALSE; }

  // Rows. Texts are UTF-8, through the list's wide messages. Each call answers what the list
  // answered: a row index, or -1 or false when it refused (no such row, no memory).
  int InsertRow(int index, const std::string& caption, LPARAM data = 0);
  bool DeleteRow(int index);
  bool DeleteAllRows() { return ListView_DeleteAllItems(Handle()) != FALSE; }
  // The text of a column of a row (column 0 is the caption); empty when there is none.
  std::string CellText(int index, int column) const;
  bool SetCellText(int index, int column, const std::string& text);
  bool Checked(int index) const;
  // One row's check box; index -1 (every row, to the list) is refused: SetAllChecked says so.
  bool SetChecked(int index, bool checked);
  // Sets or clears every row's check box in one request.
  bool SetAllChecked(bool checked);
  std::optional<LPARAM> RowData(int index) const;
  bool SetRowData(int index, LPARAM data);

  // What changed in an item: its text, its image, or its check mark (selection and focus
  // changes are not reported).
  enum class Change { Text = 0, Image = 1, State = 2 };
  std::function<void(int item, Change change)> onChange;
  // After a row was selected or deselected.
  std::function<void()> onSelectionChange;
  // A double-click on a row, or Enter while a row is selected: the row (Enter then belongs to
  // the list, not to the form's default button).
  std::function<void(int item)> onActivate;
  // A key pressed in the list (LVN_KEYDOWN), before the list handles it.
  std::function<void(WORD key)> onKeyDown;
  std::function<void(WORD key)> onKeyUp;
  // Holds the list's drawing off while many rows go in: with it on, each insertion repaints and
  // rescales the bars, and 4096 rows took 3 s under Wine instead of 0.1 s.
  class RedrawPause {
   public:
    explicit RedrawPause(const ListView& list) : list_(list.Handle()) {
      SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
    }
    ~RedrawPause() {
      SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
      InvalidateRect(list_, nullptr, TRUE);
    }
    RedrawPause(const RedrawPause&) = delete;
    RedrawPause& operator=(const RedrawPause&) = delete;

   private:
    HWND list_;
  };
  // A context menu asked for on a row, with the screen point where it opens: the pointer for a
  // right-click, the focused row for Shift+F10 and the menu key.
  std::function<void(POINT screen)> onContextMenu;
  // Runs before the list handles WM_WINDOWPOSCHANGING.
  std::function<void()> onWindowPosChanging;

  std::optional<LRESULT> OnNotify(NMHDR& header) override;

 protected:
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // The rows' own messages go straight to the list's procedure: through comctl32's subclass
  // chain each one cost about 0.15 ms under Wine (its property look-ups), and loading or reading
  // 4096 excluded classes took seconds. Our subclass handles none of them; another thread sends.
  LRESULT Ask(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  bool SetRowState(int index, UINT state, UINT mask);
  void OnSetFocus();
  void OnContextMenu(LPARAM lParam);
  std::vector<Column> columns_;
  WNDPROC listProc_ = nullptr;
  DWORD listThread_ = 0;
};

// A plain panel drawn by us: raised bevel, caption centred in its own font.
class Panel final : public Window {
 public:
  void Create(Form& form, const char* caption);
  // The panel keeps the font; pixel height at 96 DPI, scaled by the form's DPI.
  void SetFont(const char* face, int designPixelHeight, bool bold);
  std::function<void()> onClick;

 protected:
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnPaint();
  Form* form_ = nullptr;
  std::string face_;
  int designHeight_ = 0;
  bool bold_ = false;
  unique_hfont font_;
};

// The form's timer. Interval 0 never fires, as the system would treat 0 as the shortest period.
class Timer final {
 public:
  Timer() = default;
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;
  ~Timer();
  void Attach(Form& form, unsigned intervalMs, bool enabled);
  unsigned Interval() const { return interval_; }
  void SetInterval(unsigned intervalMs);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  std::function<void()> onTimer;
  void Fire();

 private:
  void Rearm();
  Form* form_ = nullptr;
  UINT_PTR id_ = 0;
  unsigned interval_ = 0;
  bool enabled_ = false;
};

class PopupMenu final {
 public:
  int Add(const char* caption, std::function<void()> onClick);
  void AddSeparator() { AppendMenuW(menu_.get(), MF_SEPARATOR, 0, nullptr); }
  void SetItemEnabled(int item, bool enabled);
  bool ItemEnabled(int item) const;
  void SetItemChecked(int item, bool checked);
  bool ItemChecked(int item) const;
  // Tracks the menu at screen coordinates; the chosen item's handler runs after it closes.
  void Popup(HWND owner, int x, int y);

 private:
  unique_hmenu menu_{CreatePopupMenu()};
  std::vector<std::function<void()>> items_;
};

int ShowMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT flags);

}  // namespace gyrandel::toolkit
