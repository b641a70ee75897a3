#pragma once
// Small pieces the end-to-end programs share.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "tests/wine/driver/driver.h"
#include "tests/wine/driver/input.h"
#include "tests/wine/driver/tray_tip.h"

namespace gyrandel::driver {

inline const HelperSpec kAlpha{"GyrHelperA", "Helper Alpha"};
inline const HelperSpec kBeta{"GyrHelperB", "Helper Beta"};
inline const HelperSpec kGamma{"GyrHelperC", "Helper Gamma"};

inline bool Contains(const std::vector<HWND>& windows, HWND w) {
  return std::find(windows.begin(), windows.end(), w) != windows.end();
}

// Waits until the foreground is one of `windows` other than `other`; null when it does not come.
inline HWND WaitForegroundAmong(const std::vector<HWND>& windows, HWND other, Millis timeout) {
  HWND found = nullptr;
  WaitFor(
      [&] {
        HWND now = GetForegroundWindow();
        if (now != other && Contains(windows, now)) found = now;
        return found != nullptr;
      },
      timeout);
  return found;
}

// The row of window `w` in rows of {handle, class, title}; -1 when it is not listed.
inline int RowOf(const std::vector<std::vector<std::string>>& rows, HWND w) {
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i][0] == HandleText(w)) return static_cast<int>(i);
  }
  return -1;
}

inline bool Listed(Gyrandel& g, HWND w) { return RowOf(g.Rows(), w) >= 0; }

inline LaunchOptions WithSettings(const std::string& settings) {
  LaunchOptions options;
  options.settings = settings;
  return options;
}

// Enter in a field, as the keyboard delivers it to the field's key-press handler.
inline void Enter(HWND edit, const std::string& text) {
  SetText(edit, text);
  TypeChars(edit, "\r");
}

// Milliseconds between two passes of the list, seen as a window's new title reaching its row: a
// first title change is waited for, so that the watch starts right after a pass, then a second.
inline long long PassGap(Gyrandel& g, HWND helper) {
  static int mark = 0;
  auto list = g.WindowList();
  if (!list) return -1;
  auto shows = [&](const std::string& title) {
    return [&list, helper, title] {
      for (const auto& row : list->Rows(4)) {
        if (row[1] == HandleText(helper)) return row[3] == title;
      }
      return false;
    };
  };
  const std::string first = "pass mark " + std::to_string(++mark);
  SetWindowTextA(helper, first.c_str());
  if (!WaitFor(shows(first), 10s)) return -1;
  const auto start = Clock::now();
  const std::string second = "pass mark " + std::to_string(++mark);
  SetWindowTextA(helper, second.c_str());
  if (!WaitFor(shows(second), 10s)) return -1;
  return std::chrono::duration_cast<Millis>(Clock::now() - start).count();
}

// What the viewer shows once it has painted (mostly its window-colour background; before the
// first paint the screen there is black) and three looks in a row agree.
inline Capture SettledView(HWND viewer) {
  const COLORREF c = GetSysColor(COLOR_WINDOW);
  const DWORD background = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
  Capture last;
  int same = 0;
  WaitFor(
      [&] {
        Capture now = CaptureClient(viewer);
        const auto filled = std::count(now.pixels.begin(), now.pixels.end(), background);
        const bool painted = filled * 2 > static_cast<std::ptrdiff_t>(now.pixels.size());
        same = painted && now == last ? same + 1 : 0;
        last = std::move(now);
        return same >= 2;
      },
      3000ms);
  return last;
}

// The viewer's settled picture once it is no longer `before`: a change is painted some time after
// the state that tells of it (a button enabled, a key handled), so the old picture may still show.
inline Capture SettledViewOtherThan(HWND viewer, const Capture& before) {
  Capture now;
  WaitFor([&] { return (now = SettledView(viewer)) != before; });
  return now;
}

// Whether the viewer comes to show `look` within `within`, for the same reason.
inline bool ViewShows(HWND viewer, const Capture& look, Millis within = kWait) {
  return WaitFor([&] { return CaptureClient(viewer) == look; }, within);
}

// The system menu of the main window: Move, a separator, More Options..., Close.
inline constexpr int kSystemMenuMoreOptions = 2;

// The main window in front, the pointer off every menu.
inline bool BringMainForward(Gyrandel& g) {
  return WaitFor([&] {
           if (GetForegroundWindow() != g.Main()) SetForegroundWindow(g.Main());
           return GetForegroundWindow() == g.Main();
         }) &&
         MoveCursor(2, 2);
}

// As the user opens it: a right-click on the caption opens the system menu, keys pick the item.
// (Under Wine, Alt+Space opens a menu that does not take the keys that follow.) Each click lands
// elsewhere on the caption: two at one place within the double-click time make a double-click,
// and no menu.
inline HWND OpenMoreOptionsByMenu(Gyrandel& g) {
  static int clicks = 0;
  if (!BringMainForward(g)) return nullptr;
  RECT frame{};
  GetWindowRect(g.Main(), &frame);
  const int x = frame.left + 150 + (clicks++ % 8) * 30;
  if (!SendClick(x, frame.top + GetSystemMetrics(SM_CYCAPTION) / 2 + 2, MouseButton::Right))
    return nullptr;
  HWND menu = WaitPopupMenu(g.Pid());
  if (!menu || !MoveCursor(2, 2)) return nullptr;
  // The menu opens under the pointer: its moves must reach the menu before the keys do, or the
  // item under the click stays selected and the keys count from it. A late report of the old
  // place can still take the pointer back onto the menu: it goes away again until it stays.
  for (int settled = 0, i = 0; settled < 10 && i < 300; ++i) {
    POINT at{};
    settled = GetCursorPos(&at) && at.x == 2 && at.y == 2 ? settled + 1 : 0;
    if (settled == 0) SetCursorPos(2, 2);
    Sleep(10);
  }
  PickMenuItem(menu, kSystemMenuMoreOptions);
  return WaitTopLevel(g.Pid(), "TMoreOptionsForm", "More Options", true);
}

// Whether `tip` is among the tray icons' tips.
inline bool TipShown(const std::string& tip) {
  const std::vector<std::string> tips = TrayTips();
  return std::find(tips.begin(), tips.end(), tip) != tips.end();
}

// How often another helper came forward after `inFront`. The main window takes the foreground
// for a moment while its tray menu is open, and the helper in front gets it back after.
inline int HelperSwitches(const std::vector<ForegroundChange>& changes,
                          const HelperWindows& helpers, HWND inFront) {
  int switches = 0;
  for (const ForegroundChange& change : changes) {
    if (!Contains(helpers.Windows(), change.window) || change.window == inFront) continue;
    ++switches;
    inFront = change.window;
  }
  return switches;
}

struct Outcome {
  std::optional<DWORD> exitCode;
  std::string output;
};

// A start with its standard output redirected to a file, as `gyrandel.exe /status >out.txt`.
inline Outcome RunRedirected(const std::string& exe, const std::string& arguments,
                             const std::string& folder, Millis timeout = 10s) {
  static int runs = 0;
  const std::string path = folder + "\\out" + std::to_string(++runs) + ".txt";
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            &inherit, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string commandLine = "\"" + exe + "\" " + arguments;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = file;
  startup.hStdError = file;
  PROCESS_INFORMATION info{};
  const BOOL started = CreateProcessA(exe.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0,
                                      nullptr, folder.c_str(), &startup, &info);
  CloseHandle(file);
  if (!started) return {};
  CloseHandle(info.hThread);
  Outcome run;
  if (WaitForSingleObject(info.hProcess, static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0) {
    DWORD code = 0;
    GetExitCodeProcess(info.hProcess, &code);
    run.exitCode = code;
  } else {
    TerminateProcess(info.hProcess, 1);
  }
  CloseHandle(info.hProcess);
  run.output = ReadFile(path);
  return run;
}

// `gyrandel.exe <arguments>` beside the running copy, in its folder.
inline Outcome Command(Gyrandel& g, const std::string& arguments, Millis timeout = 10s) {
  return RunRedirected(g.ExePath(), arguments, g.Folder(), timeout);
}

}  // namespace gyrandel::driver
