#include "toolkit/application.h"

#include "toolkit/error_report.h"
#include "toolkit/form.h"

namespace gyrandel::toolkit {

Application* Application::instance_ = nullptr;

namespace {

constexpr char kApplicationClass[] = "TApplication";

// SW_HIDE is not among these, so Run shows the main form even for a hidden start.
bool IsMinimizedShow(int showCommand) {
  return showCommand == SW_SHOWMINNOACTIVE || showCommand == SW_MINIMIZE ||
         showCommand == SW_SHOWMINIMIZED || showCommand == SW_FORCEMINIMIZE;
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
  if (message.message < WM_KEYFIRST || message.message > WM_KEYLAST || !message.hwnd)
    return false;
  HWND root = GetAncestor(message.hwnd, GA_ROOT);
  Window* window = Window::FromHandle(root);
  Form* form = window ? window->AsForm() : nullptr;
  return form && form->TranslateKeys(message);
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
