#pragma once
// One base for our top-level windows: fixed single border, caption, centring, the form font
// ("MS Sans Serif" 8 pt at the window's DPI, bold for group box captions), hints, a layout
// table of 96-DPI numbers applied again when the DPI changes, and the dispatch of control
// notifications to the wrappers in controls.h.

#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "toolkit/dpi.h"
#include "toolkit/handles.h"
#include "toolkit/window.h"

namespace gyrandel::toolkit {

class Control;
class Timer;

// One row of a form's layout: where a window goes, in 96-DPI pixels, relative to the group box
// it sits in (or to the form's client area). Width or height 0 lets a label size itself.
struct LayoutRow {
  Window* window;
  const Window* group;
  int x, y, width, height;
};

class Form : public Window {
 public:
  struct FormArgs {
    const char* className = nullptr;
    const char* caption = "";
    int clientWidth = 0;  // 96-DPI pixels
    int clientHeight = 0;
    DWORD style = WS_CAPTION | WS_SYSMENU | WS_CLIPSIBLINGS;
    DWORD exStyle = 0;
    HWND owner = nullptr;       // the application window when none is given
    HICON icon = nullptr;       // borrowed
    HICON smallIcon = nullptr;  // borrowed; the caption and task switcher use it
  };

  ~Form() override;

  Form* AsForm() override { return this; }

  int Dpi() const { return dpi_; }
  int Scale(int designPixels) const { return ScaleForDpi(designPixels, dpi_); }
  HFONT Font() const { return font_.get(); }
  HFONT BoldFont() const { return boldFont_.get(); }

  void SetCaption(const std::string& caption);
  void CenterOnScreen();
  void Show();
  void Hide();
  // The form's own record of being shown: only Show and Hide change it, not a ShowWindow call
  // from another process.
  bool Visible() const { return visible_; }
  void BringToFront();
  void Close() { PostMessageW(Handle(), WM_CLOSE, 0, 0); }

  // Shows the form with its owner disabled and runs messages until EndModal or a close.
  int ShowModal();
  void EndModal(int result) { modalResult_ = result; }
  bool InModalLoop() const { return inModalLoop_; }

  // A key pressed in the form (WM_KEYDOWN or WM_SYSKEYDOWN), before the focused control sees it
  // and before Tab moves the focus; answer true when the form used it.
  virtual bool PreviewKey(const MSG& /*message*/) { return false; }

  // Places every row and remembers them for a DPI change.
  void ApplyLayout(const std::vector<LayoutRow>& rows);
  // Rows given before their controls exist: each control is created in its place rather than
  // created and then moved; remembered for a DPI change as ApplyLayout's.
  void PlanLayout(const std::vector<LayoutRow>& rows);
  // Where `window`'s planned row puts it, its text in `font` measuring a width or height of 0;
  // an empty rectangle when it has no planned row.
  RECT PlannedPlace(const Window& window, const std::string& text, HFONT font) const;

  // Hint shown when the pointer rests on the control.
  void SetHint(HWND control, const std::string& text);
  // How long a hint stays up.
  void SetHintHidePause(int milliseconds);

  // Control wrappers register here for WM_COMMAND and WM_NOTIFY; the answer is their id.
  UINT_PTR RegisterControl(Control& control);
  UINT_PTR RegisterTimer(Timer& timer);
  void UnregisterTimer(UINT_PTR id);

 protected:
  Form() = default;
  // Registers the form's class (once) and creates the window hidden, centred on its screen.
  void CreateForm(const FormArgs& args);

  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // Closing: answer false to keep the form open. The main form then ends the program; any other
  // form only hides (or ends its modal loop).
  virtual bool OnCloseQuery() { return true; }
  virtual void OnDpiChanged() {}

 private:
  void MakeFonts();
  void PlaceRow(const LayoutRow& row);
  // The row's rectangle in the form's pixels; `textSize` measures the text for a 0 width or height.
  RECT RowRect(const LayoutRow& row, const std::function<SIZE()>& textSize) const;
  void OnNextDialogControl(WPARAM wParam, LPARAM lParam);
  void RestoreFocus();

  int dpi_ = 96;
  int clientWidth_ = 0;
  int clientHeight_ = 0;
  DWORD style_ = 0;
  DWORD exStyle_ = 0;
  unique_hfont font_;
  unique_hfont boldFont_;
  HWND lastFocus_ = nullptr;
  HWND tooltip_ = nullptr;  // owned by the form: the system destroys it with the form
  int hintHidePause_ = -1;  // none set: the hint window's own
  std::vector<LayoutRow> layout_;
  std::map<UINT_PTR, Control*> controls_;
  std::map<UINT_PTR, Timer*> timers_;
  UINT_PTR nextControlId_ = 100;
  UINT_PTR nextTimerId_ = 1;
  bool visible_ = false;
  int modalResult_ = 0;
  bool inModalLoop_ = false;
};

}  // namespace gyrandel::toolkit
