#include "tests/wine/driver/stalling_windows.h"

#include "tests/wine/driver/threads.h"

namespace gyrandel::driver {

namespace {

const char kFlag[] = "--stalling-windows";
constexpr UINT WM_STALL = WM_APP + 7;
constexpr UINT WM_ARM = WM_APP + 8;
const char kArmed[] = "stallAfterTurn";

const char* StallName(Stall when) {
  switch (when) {
    case Stall::FromStart:
      return "start";
    case Stall::AfterTurn:
      return "turn";
    case Stall::OnRequest:
      return "request";
  }
  return "";
}

LRESULT CALLBACK StallingProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_STALL:
      if (lParam != 0) ShowWindow(w, SW_SHOWMINNOACTIVE);
      Sleep(static_cast<DWORD>(wParam));
      return 0;
    case WM_ARM:
      if (GetForegroundWindow() == w) {
        PostMessageA(w, WM_STALL, INFINITE, 0);
      } else {
        SetPropA(w, kArmed, reinterpret_cast<HANDLE>(1));
      }
      return 0;
    case WM_ACTIVATE:
      // Posted, so that the activation itself completes first.
      if (LOWORD(wParam) != WA_INACTIVE && GetPropA(w, kArmed) != nullptr) {
        PostMessageA(w, WM_STALL, INFINITE, 0);
      }
      break;
    default:
      break;
  }
  return DefWindowProcA(w, message, wParam, lParam);
}

void RunWindow(std::string cls, std::string title, std::string when, int offset) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA wc{};
  wc.lpfnWndProc = StallingProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = cls.c_str();
  RegisterClassA(&wc);
  HWND w = CreateWindowExA(0, cls.c_str(), title.c_str(), WS_OVERLAPPEDWINDOW, 400 + offset,
                           60 + offset, 320, 200, nullptr, nullptr, instance, nullptr);
  ShowWindow(w, SW_SHOWNOACTIVATE);
  UpdateWindow(w);
  MSG msg;
  if (when == "start") {
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    Sleep(INFINITE);
  }
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
}

}  // namespace

StallingWindows::StallingWindows(std::vector<StallingSpec> specs) {
  std::string arguments = kFlag;
  for (const auto& s : specs) {
    arguments += " \"" + s.cls + "|" + s.title + "|" + StallName(s.when) + "\"";
  }
  process_ = Process::Start(OwnExePath(), arguments, "", SW_SHOWNORMAL);
  // Found without a message: a stalled window would not answer WM_GETTEXT.
  for (const auto& s : specs) {
    windows_.push_back(WaitTopLevel(process_.Pid(), s.cls.c_str(), s.title.c_str(), true));
  }
}

void StallingWindows::Arm(size_t i) const { PostMessageA(windows_.at(i), WM_ARM, 0, 0); }

void StallingWindows::StallFor(size_t i, Millis duration, bool minimizeFirst) const {
  PostMessageA(windows_.at(i), WM_STALL, static_cast<WPARAM>(duration.count()), minimizeFirst);
}

std::optional<int> RunStallingMode(int argc, char** argv) {
  if (argc < 2 || std::string(argv[1]) != kFlag) return std::nullopt;
  int offset = 0;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    const size_t first = arg.find('|');
    const size_t second = arg.find('|', first + 1);
    if (first == std::string::npos || second == std::string::npos) return 2;
    Thread(RunWindow, arg.substr(0, first), arg.substr(first + 1, second - first - 1),
           arg.substr(second + 1), offset)
        .Detach();
    offset += 30;
  }
  // The windows live on their own threads; this one only keeps the process alive.
  Sleep(INFINITE);
  return 0;
}

}  // namespace gyrandel::driver
