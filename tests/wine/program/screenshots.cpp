// Sets the scenes for scripts/screenshots.sh: prints "<name> left top right bottom" for each
// window to take, then waits for a line on stdin before moving on to the next scene.
#include <cstdio>
#include <iostream>
#include <string>

#include "tests/wine/program/e2e.h"

using namespace gyrandel::driver;

namespace {

void Offer(const char* name, HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  std::printf("%s %ld %ld %ld %ld\n", name, r.left, r.top, r.right, r.bottom);
  std::fflush(stdout);
  std::string line;
  std::getline(std::cin, line);
}

}  // namespace

int main(int argc, char** argv) {
  if (auto code = RunHelperMode(argc, argv)) return *code;
  HelperWindows helpers({{"Notepad", "Shopping list - Notepad"},
                         {"XLMAIN", "Quarterly figures"},
                         {"MozillaWindowClass", "Project board - Browser"},
                         {"CabinetWClass", "Documents", true}});
  // The help file the build puts beside the program, so the help window shows the real help.
  LaunchOptions options;
  const std::string source = Gyrandel::SourceExe();
  const std::string help = source.substr(0, source.find_last_of('\\') + 1) + "Gyrandel.htm";
  if (FileExists(help)) options.help = ReadFile(help);
  Gyrandel g(options);
  HWND main = g.Main();
  if (main == nullptr || !g.WaitListed({helpers[0], helpers[1], helpers[2]})) return 1;
  if (auto list = g.WindowList(); list && list->Count() > 1) list->SetChecked(1, false);
  SetForegroundWindow(main);
  WaitFor([&] { return GetForegroundWindow() == main; });
  Sleep(300);  // the last paint
  Offer("main-window", main);

  g.CheckOnly({});
  Click(g.Button("&Begin Rotation"));
  if (auto box = WaitMessageBox(g.Pid())) Answer(*box, IDYES);
  HWND idle = nullptr;
  if (WaitFor([&] { return (idle = g.IdleNotice()) != nullptr && IsWindowVisible(idle); })) {
    Sleep(300);
    Offer("idle-notice", idle);
  }

  PostTrayClick(main, WM_LBUTTONUP);
  WaitFor([&] { return IsShown(main); });
  if (HWND button = g.Button("View Help File")) {
    Click(button);
    if (HWND help = WaitTopLevel(g.Pid(), "TAboutForm", "About Gyrandel", true)) {
      Sleep(500);
      Offer("help-window", help);
    }
  }
  std::printf("done\n");
  return 0;
}
