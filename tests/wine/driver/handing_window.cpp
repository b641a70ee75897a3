#include "tests/wine/driver/handing_window.h"

#include <cstdlib>

namespace gyrandel::driver {

namespace {

const char kFlag[] = "--handing-window";
constexpr UINT WM_HAND_AWAY = WM_APP + 10;
constexpr UINT WM_SET_HANDS_AWAY = WM_APP + 11;
constexpr UINT WM_CLOSE_WHEN_ACTIVATED = WM_APP + 12;

HWND target = nullptr;
bool handsAway = true;
bool closeWhenActivated = false;

LRESULT CALLBACK HandingProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) {
        // Counted where the driver can read it without a message.
        SetWindowLongPtrA(w, GWLP_USERDATA, GetWindowLongPtrA(w, GWLP_USERDATA) + 1);
        // Posted, so that the activation itself completes first.
        if (closeWhenActivated) {
          PostMessageA(w, WM_CLOSE, 0, 0);
        } else if (handsAway) {
          PostMessageA(w, WM_HAND_AWAY, 0, 0);
        }
      }
      break;
    case WM_HAND_AWAY:
      SetForegroundWindow(target);
      return 0;
    case WM_SET_HANDS_AWAY:
      handsAway = wParam != 0;
      return 0;
    case WM_CLOSE_WHEN_ACTIVATED:
      closeWhenActivated = true;
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(w, message, wParam, lParam);
}

}  // namespace

HandingWindow::HandingWindow(HWND to) {
  const std::string arguments =
      std::string(kFlag) + " " + std::to_string(reinterpret_cast<std::uintptr_t>(to));
  process_ = Process::Start(OwnExePath(), arguments, "", SW_SHOWNORMAL);
  window_ = WaitTopLevel(process_.Pid(), kClass, kTitle, true);
}

void HandingWindow::SetHandsAway(bool away) const {
  PostMessageA(window_, WM_SET_HANDS_AWAY, away ? 1 : 0, 0);
}

void HandingWindow::CloseWhenActivated() const {
  PostMessageA(window_, WM_CLOSE_WHEN_ACTIVATED, 0, 0);
}

int HandingWindow::Activations() const {
  return static_cast<int>(GetWindowLongPtrA(window_, GWLP_USERDATA));
}

std::optional<int> RunHandingMode(int argc, char** argv) {
  if (argc < 2 || std::string(argv[1]) != kFlag) return std::nullopt;
  if (argc < 3) return 2;
  target = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::strtoul(argv[2], nullptr, 10)));
  HINSTANCE instance = GetModuleHandleA(nullptr);
  // A Unicode window: a caption set with SetWindowTextW keeps characters of every script.
  const std::string className = HandingWindow::kClass;
  const std::string title = HandingWindow::kTitle;
  const std::wstring wideClass(className.begin(), className.end());
  const std::wstring wideTitle(title.begin(), title.end());
  WNDCLASSW wc{};
  wc.lpfnWndProc = HandingProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = wideClass.c_str();
  RegisterClassW(&wc);
  HWND w = CreateWindowExW(0, wideClass.c_str(), wideTitle.c_str(), WS_OVERLAPPEDWINDOW, 460, 120,
                           320, 200, nullptr, nullptr, instance, nullptr);
  ShowWindow(w, SW_SHOWNOACTIVATE);
  UpdateWindow(w);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  return 0;
}

}  // namespace gyrandel::driver
