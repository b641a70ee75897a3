/*
 * Runs the program's message loop and keeps its minimized state behind a window of zero size. Run
 * fetches each message and offers it to PreTranslate; only what that leaves unused goes on to
 * TranslateMessage and DispatchMessageW. The minimized flag gates Minimize and Restore, so a
 * repeated call does not reach the handlers. Run sets the main form at its start and clears it
 * after the loop, and closing or bringing to front does nothing while it is null.
 */
#include "toolkit/application.h"

#include <cctype>

#include "toolkit/controls.h"
#include "toolkit/error_report.h"
#include "toolkit/form.h"
#include "toolkit/mnemonics.h"

namespace gyrandel::toolkit {

Application* Application::instance_ = nullptr;

namespace {

constexpr char kApplicationClass[] = "TApplication";

// SW_HIDE is not among these, so Run shows the main form even for a hidden start.
bool IsMinimizedShow(int showCommand) {
  return showCommand == SW_SHOWMINNOACTIVE || showCommand == SW_MINIMIZE ||
         showCommand == SW_SHOWMINIMIZED || showCommand == SW_FORCEMINIMIZE;
}

// A class name too long for the buffer is cut to 15 characters, which still cannot equal "Button";
// a failed call leaves the empty string, which does not match either.
bool IsButton(HWND window) {
  wchar_t className[16] = {};
  GetClassNameW(window, className, 16);
  return lstrcmpiW(className, L"Button") == 0;
}

}  // namespace

Application::Application(const std::string& title) {
  // Set before the window is created, so code reached during its creation already finds the
  // application.
  instance_ = this;
  SetErrorReportTitle(title);
  RegisterWindowClass({.name = kApplicationClass, .style = 0, .background = nullptr});
  CreateWindowHandle(
      {.className = kApplicationClass,
       .text = title.c_str(),
       .style = WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
       .x = 0,
       .y = 0,
       .width = 0,
       .height = 0});
}

Application::~Application() {
  DestroyWindowHandle();
  // A later application may have taken the pointer over, and then it stays.
  if (instance_ == this) instance_ = nullptr;
}

void Application::Minimize() {
  if (minimized_) return;
  // Set first: a second minimize while the handler shows a box does nothing.
  minimized_ = true;
  bool gone = true;
  try {
    // Without a handler the minimize succeeds. A false answer or an exception takes the flag back.
    gone = !onMinimize || onMinimize();
  } catch (...) {
    minimized_ = false;
    throw;
  }
  if (!gone) minimized_ = false;
}

void Application::Restore() {
  if (!minimized_) return;
  // Cleared before the handler runs, so a Restore from inside it returns at once.
  minimized_ = false;
  if (onRestore) onRestore();
}

void Application::SetHintHidePause(int milliseconds) {
  hintHidePause_ = milliseconds;
  for (Form* form : forms_) form->SetHintHidePause(milliseconds);
}

void Application::BringToFront() {
  if (mainForm_ && mainForm_->Visible()) SetForegroundWindow(mainForm_->Handle());
}

int Application::Run(Form& mainForm, int showCommand) {
  mainForm_ = &mainForm;
  if (IsMinimizedShow(showCommand)) {
    // Not inside a window procedure: the thunk's boundary does not cover this call.
    try {
      Minimize();
    } catch (...) {
      ReportCurrentException(nullptr);
    }
  }
  // A program that could not go to the tray is shown rather than left without a window.
  if (!minimized_) {
    mainForm.Show();
    SetForegroundWindow(mainForm.Handle());
  }
  if (onStarted) onStarted();
  MSG message{};
  for (;;) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    // 0 means WM_QUIT and -1 an error; a plain truth test would take -1 for a message.
    if (got == 0 || got == -1) break;
    if (PreTranslate(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  mainForm_ = nullptr;
  return static_cast<int>(message.wParam);
}

bool Application::PreTranslate(MSG& message) {
  const bool keyDown = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
  if (!keyDown && message.message != WM_SYSCHAR) return false;
  HWND focus = message.hwnd;
  if (!focus) return false;
  // The focus may be in a nested child; the form is the top of its parent chain.
  HWND form = GetAncestor(focus, GA_ROOT);
  if (!form) return false;
  Window* window = Window::FromHandle(form);
  Form* owner = window ? window->AsForm() : nullptr;
  if (!owner) return false;
  if (keyDown) {
    // Outside any window procedure: the thunk's boundary does not cover this call.
    try {
      if (owner->PreviewKey(message)) return true;
    } catch (...) {
      ReportCurrentException(form);
      // A key whose handler threw counts as used, so it is not dispatched as well.
      return true;
    }
  }

  if (message.message == WM_KEYDOWN && message.wParam == VK_TAB) {
    const LRESULT code =
        SendMessageW(focus, WM_GETDLGCODE, message.wParam, reinterpret_cast<LPARAM>(&message));
    // A control that claims Tab gets it through the normal dispatch.
    if (code & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) return false;
    if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) return false;
    SendMessageW(form, WM_NEXTDLGCTL, GetKeyState(VK_SHIFT) < 0 ? 1 : 0, 0);
    return true;
  }
  // Mnemonics are ASCII letters and digits.
  if (message.message == WM_SYSCHAR && message.wParam < 0x80) {
    // 'S' (0x53) and 's' (0x73) both become 's' here.
    const char key = static_cast<char>(std::tolower(static_cast<unsigned char>(message.wParam)));
    // Only direct children are searched, in z-order, and the first match wins.
    for (HWND child = GetWindow(form, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      if (!IsButton(child) || !IsWindowVisible(child) || !IsWindowEnabled(child)) continue;
      if (MnemonicOf(WindowText(child)) != key) continue;
      SetFocus(child);
      // A push button is pressed as its parent sees a click; BM_CLICK fails on Windows when
      // the form is not the active window. Check boxes toggle through BM_CLICK.
      const LRESULT code = SendMessageW(child, WM_GETDLGCODE, 0, 0);
      if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
        // Posted, so the click handler runs from the message loop and not inside PreTranslate.
        PostMessageW(form, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(child), BN_CLICKED),
                     reinterpret_cast<LPARAM>(child));
      } else {
        PostMessageW(child, BM_CLICK, 0, 0);
      }
      return true;
    }
    return FocusByLabelMnemonic(form, key);
  }
  return false;
}

LRESULT Application::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SYSCOMMAND:
      // The system uses the low four bits itself: 0xF022 still has to match SC_MINIMIZE, 0xF020.
      switch (wParam & 0xFFF0) {
        case SC_MINIMIZE:
          Minimize();
          return 0;
        case SC_RESTORE:
          Restore();
          return 0;
        default:
          break;
      }
      break;
    case WM_CLOSE:
      // The main form decides about closing; the message is kept from DefaultProc, so this window
      // stays.
      if (mainForm_) PostMessageW(mainForm_->Handle(), WM_CLOSE, 0, 0);
      return 0;
    default:
      break;
  }
  return DefaultProc(message, wParam, lParam);
}

}  // namespace gyrandel::toolkit
