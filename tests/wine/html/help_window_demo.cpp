// Shows the help window for screenshots: run it under Wine from a folder holding Gyrandel.htm.
// Arguments: seconds to stay (default 30), then optionally a link to follow ("#tray"). It ends
// after that time or when the help window is closed.
#include <windows.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "ui/about_form.h"

namespace {
void CALLBACK Quit(HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(0); }
}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
  try {
    std::istringstream arguments(commandLine ? commandLine : "");
    int seconds = 30;
    std::string link;
    arguments >> seconds >> link;
    gyrandel::ui::TAboutForm form(nullptr);
    form.shellOpen = [](const gyrandel::ui::ShellRequest&) {};
    if (!link.empty()) form.Viewer.FollowLink(link);
    SetTimer(nullptr, 0, static_cast<UINT>(seconds) * 1000, Quit);
    form.Show();
    SetForegroundWindow(form.Handle());
    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0) > 0 && IsWindowVisible(form.Handle())) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  } catch (...) {
    return 1;
  }
  return 0;
}
