#pragma once
// The one window-procedure thunk. Every window of ours, top-level or a child control of a class we
// register, derives from Window: the thunk binds `this` at WM_NCCREATE through GWLP_USERDATA and
// calls the member WndProc. A standard control that needs its own procedure (an edit that filters
// keys, a list view that hides its scroll bar) is attached with Subclass(), through comctl32's
// SetWindowSubclass, so that our subclass and comctl32's own (a hint's TTF_SUBCLASS) stack and
// come off in any order.
//
// No C++ exception leaves the thunk: anything a handler throws becomes the application's default
// error report (error_report.h) and the message answers 0.

#include <windows.h>

#include <string>

namespace gyrandel::toolkit {

class Control;
class Form;

class Window {
 public:
  Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  // A window we created is destroyed here; a subclassed control gets its own procedure back.
  virtual ~Window();

  HWND Handle() const { return hwnd_; }

  // The object of a window that goes through our thunk, or null.
  static Window* FromHandle(HWND window);

  // This object as one of the kinds some code treats apart, or null (the release exe is built
  // without run-time type information, so there is no dynamic_cast).
  virtual Form* AsForm() { return nullptr; }
  virtual Control* AsControl() { return nullptr; }

  struct ClassArgs {
    const char* name = nullptr;  // UTF-8, as every text we hand to the system
    UINT style = CS_DBLCLKS;
    HICON icon = nullptr;
    HICON smallIcon = nullptr;
    HCURSOR cursor = nullptr;  // none: the arrow
    HBRUSH background = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    // Room for the dialog manager's data (DLGWINDOWEXTRA), for a window whose procedure
    // underneath is DefDlgProc.
    bool dialog = false;
  };
  // Registers a class whose procedure is the thunk; a second call with the same name does nothing.
  // Throws SystemFailure when the system refuses.
  static void RegisterWindowClass(const ClassArgs& args);

  struct CreateArgs {
    const char* className = nullptr;
    const char* text = "";
    DWORD style = 0;
    DWORD exStyle = 0;
    int x = CW_USEDEFAULT;
    int y = CW_USEDEFAULT;
    int width = CW_USEDEFAULT;
    int height = CW_USEDEFAULT;
    HWND parent = nullptr;  // the owner of a top-level window, the parent of a child
    UINT_PTR id = 0;        // child windows only
  };

 protected:
  // Creates a window of a class registered with RegisterWindowClass; this object then owns it.
  // Throws SystemFailure when creation fails.
  void CreateWindowHandle(const CreateArgs& args);

  // Routes an existing window (a standard control) through WndProc. The control stays owned by
  // its parent; this object only borrows it.
  void Subclass(HWND control);

  // The procedure underneath becomes DefDlgProc: the system's dialog manager then keeps the focus
  // across activations, moves it for WM_NEXTDLGCTL and keeps the default push button. Called
  // before CreateWindowHandle, for a class registered with `dialog`.
  void UseDialogProcedure() { dialogProcedure_ = true; }

  // Keeps the handle of a control whose messages we do not need; the parent owns it.
  void BorrowHandle(HWND control) {
    hwnd_ = control;
    tie_ = Tie::Borrowed;
  }

  // Destroys the window now, while the derived object can still see its WM_DESTROY.
  void DestroyWindowHandle();

  virtual LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam);
  // The procedure underneath: DefWindowProc or DefDlgProc, or the next one in a subclassed
  // control's chain.
  LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  static LRESULT CALLBACK Thunk(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK SubclassThunk(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                        UINT_PTR id, DWORD_PTR self);
  static LRESULT Dispatch(Window& self, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void Unbind();

  enum class Tie { Owned, Subclassed, Borrowed };
  HWND hwnd_ = nullptr;
  Tie tie_ = Tie::Owned;
  bool dialogProcedure_ = false;
};

// Sends `bytes` to another process's window as WM_COPYDATA marked `marker`, for at most
// `limitMs` and never to a hung window: true when the receiver answered TRUE (it took them). The
// copy data travels only with a sent message.
bool SendCopyData(HWND window, ULONG_PTR marker, std::string bytes, DWORD limitMs);

}  // namespace gyrandel::toolkit
