#pragma once
// One base for our top-level windows: fixed single border, caption, centring, the form font
// ("MS Sans Serif" 8 pt at the window's DPI, bold for group box captions), hints, a layout
// table applied again when the DPI changes, and the dispatch of control notifications to the
// wrappers in controls.h.
//
// Every form is a dialog to the system: its procedure underneath is DefDlgProc and the message
// loop hands its keys to IsDialogMessage, so Tab, Shift+Tab, the arrow keys within a group,
// mnemonics, Enter on the default button and Esc (IDCANCEL) behave as in any dialog. Keys of the
// form's own are an accelerator table (SetShortcuts).

#include <windows.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/dpi.h"
#include "toolkit/handles.h"
#include "toolkit/window.h"

namespace gyrandel::toolkit {

class Control;
class Timer;

// One row of a form's layout: where a window goes, in the form's layout units (96-DPI pixels, or
// dialog units), relative to the group box it sits in (or to the form's client area). Width or
// height 0 lets a label size itself.
struct LayoutRow {
  Window* window;
  const Window* group;
  int x, y, width, height;
};

class Form : public Window {
 public:
  // What the numbers of the layout and the client size count.
  enum class Units {
    // Pixels at 96 DPI, scaled by the window's DPI: the documented layouts.
    DesignPixels,
    // Dialog units of the form font: a quarter of its average character width across, an eighth
    // of its height down. The layout then scales with the font as well as the DPI.
    DialogUnits,
  };
  struct FormArgs {
    const char* className = nullptr;
    const char* caption = "";
    int clientWidth = 0;  // in `units`
    int clientHeight = 0;
    Units units = Units::DesignPixels;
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
  // Layout units to the form's pixels, across and down.
  int PixelsX(int units) const;
  int PixelsY(int units) const;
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

  // The push button that Enter presses when the focus is on no other push button (DM_SETDEFID).
  void SetDefaultButton(const Control& button);

  // Keys of the form's own (not dialog keys), wherever the focus is in the form: each runs its
  // command from the form's procedure. `modifiers` is FALT, FCONTROL and FSHIFT.
  struct Shortcut {
    BYTE modifiers;
    WORD key;  // a virtual-key code
    std::function<void()> run;
  };
  void SetShortcuts(std::vector<Shortcut> shortcuts);
  // A command of the form that comes without a control: IDCANCEL from Esc when the form has no
  // Cancel button, IDOK from Enter when it has no default button.
  void OnCommandId(WORD id, std::function<void()> run);
  // The message loop's part: the form's shortcuts, then the dialog keys. True when the message
  // was used (and dispatched where it belongs).
  bool TranslateKeys(MSG& message);

  // Arrow keys move among the controls of one group: a group starts at a control with WS_GROUP
  // and runs to the next one. Push buttons and check boxes created one after another form a
  // group; this starts a new group at `control`.
  void StartGroup(const Control& control);
  // Whether the control created last was a push button or a check box (see StartGroup).
  bool InButtonRun() const { return inButtonRun_; }
  void SetInButtonRun(bool inRun) { inButtonRun_ = inRun; }

  // Places every row and remembers them for a DPI change.
  void ApplyLayout(const std::vector<LayoutRow>& rows);
  // The row that gives up room when the form is larger than the work area of its monitor: it
  // shrinks (down to `minimumWidth` x `minimumHeight` layout units), and so does the group box it
  // sits in; the rows below it move up with its bottom edge, the rows right of it move left with
  // its right edge. Any form that does not fit is placed so that its caption stays on the screen.
  void SetShrinkingRow(const Window& window, int minimumWidth, int minimumHeight);
  // A row below the shrinking one that follows its right edge all the same: it moves left (a
  // button at the right; the rows in a group box that moves go with it), its right edge does (a
  // field across the form; a group box narrows only as far as the rows in it that stay leave
  // room), or it moves half as far (a button centred in the form).
  enum class RightEdge { Moves, Stretches, Centres };
  void FollowRightEdge(const Window& window, RightEdge how);
  // A label in a group box that narrows: once the group is narrower than its text, the text
  // wraps and the label grows upward, taking the height from `above` (the row over it in the
  // group), which keeps `aboveMinimumHeight` layout units.
  void WrapWithRightEdge(const Window& label, const Window& above, int aboveMinimumHeight);
  // The pixels the shrinking row gave up, for a row that a form places itself.
  int ShrunkAcross() const { return shrink_.x; }
  int ShrunkDown() const { return shrink_.y; }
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

  // Control wrappers register here for WM_COMMAND and WM_NOTIFY; the answer is their id, `id`
  // when one is asked for (a dialog id such as IDCANCEL).
  UINT_PTR RegisterControl(Control& control, UINT_PTR id = 0);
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
  // Sizes the window for its client size, the shrinking row giving up the room the work area
  // lacks.
  void SizeToFit();
  RECT WorkArea() const;
  // A row's place in the form's pixels, its text measured in its own font.
  RECT MeasuredRect(const LayoutRow& row) const;
  const LayoutRow* ShrinkingRow() const;
  // The edge a row follows: its own, else that of a group box it moves with.
  std::optional<RightEdge> FollowedEdge(const LayoutRow& row) const;
  // What the form's rows can give up across without covering one another.
  int RoomAcross(const LayoutRow& shrinking) const;
  const LayoutRow* RowOf(const Window* window) const;

  int dpi_ = 96;
  Units units_ = Units::DesignPixels;
  SIZE baseUnits_{6, 13};  // the form font's average character width and height
  int clientWidth_ = 0;
  int clientHeight_ = 0;
  DWORD style_ = 0;
  DWORD exStyle_ = 0;
  unique_hfont font_;
  unique_hfont boldFont_;
  unique_haccel shortcutTable_;
  std::map<WORD, std::function<void()>> commands_;
  // The room the shrinking row gives up, in pixels, and the rows that follow its right edge.
  struct Shrink {
    const Window* row = nullptr;
    SIZE minimum{};  // layout units
    int x = 0;
    int y = 0;
    std::map<const Window*, RightEdge> followers;
    // The wrapping label, and what it takes: its width and the height it gains (none: as laid
    // out).
    const Window* wrapLabel = nullptr;
    const Window* wrapAbove = nullptr;
    int wrapAboveMinimum = 0;  // layout units
    int wrapWidth = 0;
    int wrapExtra = 0;
  } shrink_;
  bool inButtonRun_ = false;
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
