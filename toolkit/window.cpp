#include "toolkit/window.h"

#include <commctrl.h>

#include "toolkit/wide_text.h"
#include "toolkit/error_report.h"
#include "toolkit/system_failure.h"

namespace gyrandel::toolkit {

namespace {

[[noreturn]] void ThrowLastError(const char* what) {
  throw SystemFailure(GetLastError(), what);
}

HINSTANCE ThisModule() { return GetModuleHandleW(nullptr); }

// Our one entry in a subclassed control's chain.
constexpr UINT_PTR kSubclassId = 1;

}  // namespace

Window::~Window() {
  if (!hwnd_) return;
  HWND window = hwnd_;
  const Tie tie = tie_;
  Unbind();
  if (tie == Tie::Owned) DestroyWindow(window);
}

Window* Window::FromHandle(HWND window) {
  if (!window) return nullptr;
  if (reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC)) == &Window::Thunk)
    return reinterpret_cast<Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  DWORD_PTR self = 0;
  if (GetWindowSubclass(window, &Window::SubclassThunk, kSubclassId, &self))
    return reinterpret_cast<Window*>(self);
  return nullptr;
}

void Window::RegisterWindowClass(const ClassArgs& args) {
  const std::wstring name = WideFromUtf8(args.name);
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof existing;
  if (GetClassInfoExW(ThisModule(), name.c_str(), &existing)) return;

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = args.style;
  wc.lpfnWndProc = &Window::Thunk;
  wc.hInstance = ThisModule();
  wc.hIcon = args.icon;
  wc.hIconSm = args.smallIcon;
  wc.hCursor = args.cursor ? args.cursor : LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = args.background;
  wc.cbWndExtra = args.dialog ? DLGWINDOWEXTRA : 0;
  wc.lpszClassName = name.c_str();
  if (!RegisterClassExW(&wc)) ThrowLastError("RegisterClassEx");
}

void Window::CreateWindowHandle(const CreateArgs& args) {
  const std::wstring className = WideFromUtf8(args.className);
  const std::wstring text = WideFromUtf8(args.text);
  HWND window = CreateWindowExW(args.exStyle, className.c_str(), text.c_str(), args.style, args.x,
                                args.y, args.width, args.height, args.parent,
                                reinterpret_cast<HMENU>(args.id), ThisModule(), this);
  if (!window) ThrowLastError("CreateWindowEx");
}

void Window::Subclass(HWND control) {
  if (!SetWindowSubclass(control, &Window::SubclassThunk, kSubclassId,
                         reinterpret_cast<DWORD_PTR>(this)))
    ThrowLastError("SetWindowSubclass");
  hwnd_ = control;
  tie_ = Tie::Subclassed;
}

void Window::DestroyWindowHandle() {
  if (hwnd_ && tie_ == Tie::Owned) DestroyWindow(hwnd_);
}

void Window::Unbind() {
  if (!hwnd_) return;
  if (tie_ == Tie::Borrowed) {
    hwnd_ = nullptr;
    return;
  }
  if (tie_ == Tie::Subclassed) {
    RemoveWindowSubclass(hwnd_, &Window::SubclassThunk, kSubclassId);
  } else {
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  }
  hwnd_ = nullptr;
}

LRESULT Window::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return DefaultProc(message, wParam, lParam);
}

LRESULT Window::DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (tie_ == Tie::Subclassed) return DefSubclassProc(hwnd_, message, wParam, lParam);
  if (dialogProcedure_) return DefDlgProcW(hwnd_, message, wParam, lParam);
  return DefWindowProcW(hwnd_, message, wParam, lParam);
}

LRESULT Window::Dispatch(Window& self, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  try {
    result = self.WndProc(message, wParam, lParam);
  } catch (...) {
    ReportCurrentException(GetAncestor(window, GA_ROOT));
    result = 0;
  }
  if (message == WM_NCDESTROY) self.Unbind();
  return result;
}

LRESULT CALLBACK Window::SubclassThunk(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR /*id*/, DWORD_PTR self) {
  return Dispatch(*reinterpret_cast<Window*>(self), window, message, wParam, lParam);
}

LRESULT CALLBACK Window::Thunk(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* self = nullptr;
  if (message == WM_NCCREATE) {
    self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    if (self) {
      self->hwnd_ = window;
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
  } else {
    self = reinterpret_cast<Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  }
  // Messages before WM_NCCREATE (WM_GETMINMAXINFO) and after unbinding have no object.
  if (!self) return DefWindowProcW(window, message, wParam, lParam);
  return Dispatch(*self, window, message, wParam, lParam);
}

bool SendCopyData(HWND window, ULONG_PTR marker, std::string bytes, DWORD limitMs) {
  COPYDATASTRUCT data{};
  data.dwData = marker;
  data.cbData = static_cast<DWORD>(bytes.size());
  data.lpData = bytes.data();
  DWORD_PTR answer = FALSE;
  return SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                             SMTO_ABORTIFHUNG, limitMs, &answer) != 0 &&
         answer == TRUE;
}

}  // namespace gyrandel::toolkit
