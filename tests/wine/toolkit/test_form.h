#pragma once
// A small form of our toolkit for tests, with a message pump that runs for a while.

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <chrono>
#include <functional>
#include <string>

#include "toolkit/application.h"
#include "toolkit/form.h"

namespace gyrandel::toolkit::testing {

inline void InitControls() {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
}

// Dispatches messages until done() holds or the time is up; answers done().
inline bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  MSG message{};
  while (!done() && std::chrono::steady_clock::now() < end) {
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (Application::Instance() && Application::Instance()->PreTranslate(message)) continue;
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return done();
}

class TestForm : public Form {
 public:
  explicit TestForm(const char* className = "TTestForm") {
    CreateForm(
        {.className = className, .caption = "Test", .clientWidth = 300, .clientHeight = 200});
  }
  std::function<LRESULT(UINT, WPARAM, LPARAM)> onMessage;

 protected:
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message >= WM_APP && onMessage) return onMessage(message, wParam, lParam);
    return Form::WndProc(message, wParam, lParam);
  }
};

struct WantedChild {
  const char* cls;
  const std::string& text;
  HWND window = nullptr;
};

inline BOOL CALLBACK FindWantedChild(HWND window, LPARAM lParam) {
  auto& wanted = *reinterpret_cast<WantedChild*>(lParam);
  char name[32] = {};
  GetClassNameA(window, name, sizeof name);
  if (lstrcmpiA(name, wanted.cls) != 0) return TRUE;
  if (!wanted.text.empty()) {
    char shown[512] = {};
    GetWindowTextA(window, shown, sizeof shown);
    if (wanted.text != shown) return TRUE;
  }
  wanted.window = window;
  return FALSE;
}

// The first child of `parent` of class `cls` (any letter case), with the text `text` unless that
// is empty; null when there is none.
inline HWND FindChildWindow(HWND parent, const char* cls, const std::string& text = "") {
  WantedChild wanted{cls, text};
  EnumChildWindows(parent, &FindWantedChild, reinterpret_cast<LPARAM>(&wanted));
  return wanted.window;
}

}  // namespace gyrandel::toolkit::testing
