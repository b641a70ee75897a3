// The rotation held on the window in front, seen from outside: while someone moves the mouse
// (and never for the input the program's own switches cause), and from the tray menu's
// "Pause Rotation" and "Next Window".
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "tests/wine/driver/menu_look.h"
#include "tests/wine/driver/tray_tip.h"
#include "tests/wine/program/e2e.h"
// After windows.h, which e2e.h brings.
#include <commctrl.h>

namespace gyrandel::driver {
namespace {

// Where no test window appears.
constexpr int kRestX = 950;
constexpr int kRestY = 400;

std::string Settings(int seconds, int pauseOnUse) {
  std::string text = "classnames=0\r\nexcludeminimized=yes\r\nseconds=" + std::to_string(seconds) +
                     "\r\n";
  if (pauseOnUse > 0) text += "pauseonuse=" + std::to_string(pauseOnUse) + "\r\n";
  return text;
}

// A real move of the pointer, as a mouse makes it.
void MoveMouseTo(int x, int y) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = MulDiv(x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
  input.mi.dy = MulDiv(y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &input, sizeof input);
}

// Rotating `helpers` every `seconds`; answers once a helper has just come forward.
HWND BeginRotation(Gyrandel& g, const HelperWindows& helpers) {
  if (!g.WaitListed(helpers.Windows())) return nullptr;
  g.CheckOnly(helpers.Windows());
  Click(g.Button("&Begin Rotation"));
  HWND first = WaitForegroundAmong(helpers.Windows(), nullptr, 3000ms);
  if (first == nullptr) return nullptr;
  // Right after a switch, so that the whole interval lies ahead.
  return WaitForegroundAmong(helpers.Windows(), first, 8000ms);
}

std::optional<ForegroundChange> FirstSwitch(const std::vector<ForegroundChange>& changes,
                                            const HelperWindows& helpers, HWND inFront) {
  for (const ForegroundChange& change : changes)
    if (Contains(helpers.Windows(), change.window) && change.window != inFront) return change;
  return std::nullopt;
}

long long MsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration_cast<Millis>(to - from).count();
}

TEST(HoldE2E, MouseInputHoldsTheRotationUntilTwoSecondsWithoutInput) {
  HelperWindows helpers({kAlpha, kBeta});
  Gyrandel g(WithSettings(Settings(1, 2)));
  ASSERT_TRUE(MoveCursor(kRestX, kRestY));
  HWND shown = BeginRotation(g, helpers);
  ASSERT_NE(shown, nullptr) << "no rotation";

  // A small move every half second for four seconds.
  bool switched = false;
  Clock::time_point lastMove;
  const auto until = Clock::now() + 4000ms;
  for (int move = 0; Clock::now() < until; ++move) {
    MoveMouseTo(kRestX + (move % 2) * 2, kRestY);
    lastMove = Clock::now();
    while (Clock::now() < lastMove + 500ms) {
      switched = switched || GetForegroundWindow() != shown;
      Pause(kPoll);
    }
  }
  EXPECT_FALSE(switched) << "the rotation went on while the mouse moved";
  EXPECT_TRUE(WaitFor([] { return TipShown("Gyrandel - paused while in use"); }, 1000ms));

  const auto changes = WatchForeground(
      5000ms, [&](const auto& c) { return HelperSwitches(c, helpers, shown) > 0; });
  const auto resumed = FirstSwitch(changes, helpers, shown);
  ASSERT_TRUE(resumed.has_value()) << "the rotation did not resume";
  const long long after = MsBetween(lastMove, resumed->at);
  EXPECT_GE(after, 2000) << "resumed " << after << " ms after the last move";
  EXPECT_LE(after, 3500) << "resumed " << after << " ms after the last move";
  EXPECT_TRUE(WaitFor([] { return !TipShown("Gyrandel - paused while in use"); }, 1000ms));
  // And goes on every second.
  EXPECT_NE(WaitForegroundAmong(helpers.Windows(), resumed->window, 1800ms), nullptr);
}

// Every switch puts the other window under the pointer, and the system records that as input
// right after it: the rotation must still go on every second.
TEST(HoldE2E, ARotationUnderAPointerAtRestIsNeverHeld) {
  HelperWindows helpers({kAlpha, kBeta});
  RECT a{}, b{}, both{};
  GetWindowRect(helpers[0], &a);
  GetWindowRect(helpers[1], &b);
  ASSERT_TRUE(IntersectRect(&both, &a, &b));
  Gyrandel g(WithSettings(Settings(1, 2)));
  ASSERT_TRUE(MoveCursor((both.left + both.right) / 2, (both.top + both.bottom) / 2));
  ASSERT_NE(BeginRotation(g, helpers), nullptr) << "no rotation";

  const auto start = Clock::now();
  const auto changes = WatchForeground(10000ms, nullptr);
  const auto end = Clock::now();
  EXPECT_GE(changes.size(), 9u) << "fewer switches than one a second";
  Clock::time_point previous = start;
  for (const ForegroundChange& change : changes) {
    EXPECT_TRUE(Contains(helpers.Windows(), change.window));
    EXPECT_LE(MsBetween(previous, change.at), 1600) << "the rotation stood still";
    previous = change.at;
  }
  EXPECT_LE(MsBetween(previous, end), 1600) << "the rotation stood still at the end";
}

// The tray menu while rotating: pause and next enabled, pause checked while paused.
Capture TrayMenuLook(bool paused) {
  return LookOfMenuLines({{"Restore"},
                          {"Minimize", true},
                          {""},
                          {"Pause Rotation", false, paused},
                          {"Next Window"},
                          {"More Options..."},
                          {""},
                          {"Close"}});
}

constexpr int kPauseItem = 3;  // VK_DOWN presses: the separator is skipped
constexpr int kNextItem = 4;

// Opens the tray menu, checks that it looks as `look`, and picks the item `downs` down.
void PickTrayItem(Gyrandel& g, const Capture& look, int downs) {
  PostTrayClick(g.Main(), WM_RBUTTONUP);
  HWND menu = WaitPopupMenu(g.Pid());
  ASSERT_NE(menu, nullptr) << "no tray menu";
  EXPECT_TRUE(MenuLooksLike(menu, look)) << "the tray menu does not look as expected";
  PickMenuItem(menu, downs);
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(menu); }));
}

TEST(HoldE2E, PauseRotationHoldsTheWindowUntilChosenAgain) {
  const Capture running = TrayMenuLook(false);
  const Capture paused = TrayMenuLook(true);
  ASSERT_GT(running.width, 0) << "the driver's own menu did not show";
  ASSERT_NE(running, paused) << "the check mark does not show";
  HelperWindows helpers({kAlpha, kBeta});
  Gyrandel g(WithSettings(Settings(3, 0)));
  ASSERT_TRUE(MoveCursor(400, 300));
  HWND shown = BeginRotation(g, helpers);
  ASSERT_NE(shown, nullptr) << "no rotation";

  PickTrayItem(g, running, kPauseItem);
  EXPECT_TRUE(WaitFor([] { return TipShown("Gyrandel - paused"); }, 1000ms));
  EXPECT_EQ(HelperSwitches(WatchForeground(4500ms, nullptr), helpers, shown), 0)
      << "a switch while paused";
  EXPECT_EQ(GetForegroundWindow(), shown);
  EXPECT_FALSE(g.MainVisible());

  PickTrayItem(g, paused, kPauseItem);
  EXPECT_NE(WaitForegroundAmong(helpers.Windows(), shown, 700ms), nullptr)
      << "choosing it again did not show the next window at once";
  EXPECT_TRUE(WaitFor([] { return !TipShown("Gyrandel - paused"); }, 1000ms));
}

TEST(HoldE2E, NextWindowSwitchesAtOnceAndStartsItsIntervalAfresh) {
  HelperWindows helpers({kAlpha, kBeta});
  Gyrandel g(WithSettings(Settings(5, 0)));
  ASSERT_TRUE(MoveCursor(400, 300));
  HWND shown = BeginRotation(g, helpers);
  ASSERT_NE(shown, nullptr) << "no rotation";
  // Halfway through the interval: the old tick would come 2.5 s after "Next Window".
  Pause(2500ms);
  ASSERT_EQ(GetForegroundWindow(), shown);
  PickTrayItem(g, TrayMenuLook(false), kNextItem);
  HWND next = WaitForegroundAmong(helpers.Windows(), shown, 700ms);
  ASSERT_NE(next, nullptr) << "no switch at once";
  const auto nextAt = Clock::now();
  const auto changes = WatchForeground(
      7000ms, [&](const auto& c) { return HelperSwitches(c, helpers, next) > 0; });
  const auto tick = FirstSwitch(changes, helpers, next);
  ASSERT_TRUE(tick.has_value()) << "the rotation stopped after Next Window";
  EXPECT_GE(MsBetween(nextAt, tick->at), 4500) << "the interval was not started afresh";

  // While paused: the next window comes, and the pause stays.
  PickTrayItem(g, TrayMenuLook(false), kPauseItem);
  // The main window has the foreground while its menu is open; the helper gets it back after.
  ASSERT_TRUE(WaitFor([&] { return Contains(helpers.Windows(), shown = GetForegroundWindow()); }));
  PickTrayItem(g, TrayMenuLook(true), kNextItem);
  next = WaitForegroundAmong(helpers.Windows(), shown, 700ms);
  ASSERT_NE(next, nullptr) << "no switch at once while paused";
  EXPECT_EQ(HelperSwitches(WatchForeground(6000ms, nullptr), helpers, next), 0)
      << "the pause ended with Next Window";
  EXPECT_TRUE(TipShown("Gyrandel - paused"));
}

// From the tray menu while the main window is shown: Restore, Pause Rotation and Next Window are
// grey, and VK_DOWN stops on them too.
HWND OpenMoreOptions(Gyrandel& g) {
  SetForegroundWindow(g.Main());
  if (!WaitFor([&] { return GetForegroundWindow() == g.Main(); })) return nullptr;
  if (!MoveCursor(400, 300)) return nullptr;
  PostTrayClick(g.Main(), WM_RBUTTONUP);
  HWND menu = WaitPopupMenu(g.Pid());
  if (menu == nullptr) return nullptr;
  PickMenuItem(menu, 5);
  return WaitTopLevel(g.Pid(), "TMoreOptionsForm", "More Options", true);
}

struct HoldOptions {
  HWND pause = nullptr;
  HWND seconds = nullptr;
  HWND display = nullptr;
};

HoldOptions OptionsOf(HWND form) {
  HoldOptions options;
  options.pause = FindDescendant(form, "Button", "&Pause While The Computer Is In Use");
  // The seconds field is the buddy of the window's one up-down control.
  const std::vector<HWND> selectors = Descendants(form, "msctls_updown32");
  if (selectors.size() != 1) return {};
  options.seconds = reinterpret_cast<HWND>(SendMessageA(selectors[0], UDM_GETBUDDY, 0, 0));
  options.display = FindDescendant(form, "Button", "Keep The D&isplay On While Rotating");
  return options;
}

std::vector<std::string> HoldLines(const std::string& settings) {
  std::vector<std::string> found;
  for (const std::string& line : Lines(settings))
    if (line.rfind("pauseonuse=", 0) == 0 || line.rfind("keepdisplayon=", 0) == 0)
      found.push_back(line);
  return found;
}

TEST(HoldE2E, MoreOptionsEditsThePauseAndTheDisplayAndSaveWritesThem) {
  struct Edit {
    const char* name;
    const char* settings;  // nullptr: no file
    bool pauseShown;
    const char* secondsShown;
    bool displayShown;
    std::function<void(const HoldOptions&)> change;
    std::vector<std::string> saved;
  };
  const Edit edits[] = {
      {"first turned on", nullptr, false, "30", false,
       [](const HoldOptions& o) {
         Click(o.pause);
         ASSERT_TRUE(WaitFor([&] { return IsEnabled(o.seconds); })) << "the seconds stayed grey";
       },
       {"pauseonuse=30"}},
      {"seconds typed, display on", "classnames=0\r\npauseonuse=45\r\n", true, "45", false,
       [](const HoldOptions& o) {
         SetText(o.seconds, "120");
         Click(o.display);
       },
       {"pauseonuse=120", "keepdisplayon=yes"}},
      {"out of range", "classnames=0\r\npauseonuse=45\r\n", true, "45", false,
       [](const HoldOptions& o) { SetText(o.seconds, "9999"); }, {"pauseonuse=3600"}},
      {"turned off", "classnames=0\r\npauseonuse=7\r\nkeepdisplayon=yes\r\n", true, "7", true,
       [](const HoldOptions& o) {
         Click(o.pause);
         Click(o.display);
         ASSERT_TRUE(WaitFor([&] { return !IsEnabled(o.seconds); })) << "the seconds stayed on";
       },
       {}},
  };
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.name);
    LaunchOptions launch;
    if (edit.settings) launch.settings = edit.settings;
    Gyrandel g(launch);
    ASSERT_TRUE(WaitFor([&] { return IsShown(g.Main()); }));
    HWND form = OpenMoreOptions(g);
    ASSERT_NE(form, nullptr) << "no More Options window";
    const HoldOptions options = OptionsOf(form);
    ASSERT_NE(options.pause, nullptr);
    ASSERT_NE(options.seconds, nullptr);
    ASSERT_NE(options.display, nullptr);
    EXPECT_NE(FindDescendant(form, "Static", "Resume Af&ter"), nullptr);
    EXPECT_NE(FindDescendant(form, "Static", "Seconds Without Input"), nullptr);
    EXPECT_EQ(IsChecked(options.pause), edit.pauseShown);
    EXPECT_EQ(IsEnabled(options.seconds), edit.pauseShown);
    EXPECT_EQ(WindowText(options.seconds), edit.secondsShown);
    EXPECT_EQ(IsChecked(options.display), edit.displayShown);
    edit.change(options);
    Click(FindDescendant(form, "Button", "OK"));
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(form) || !IsWindowVisible(form); }));
    HWND save = g.Button("Save Settings For Next Time");
    ASSERT_TRUE(WaitFor([&] { return IsEnabled(save); })) << "Save stayed disabled";
    Click(save);
    ASSERT_TRUE(WaitFor([&] { return !IsEnabled(save); })) << "not saved";
    EXPECT_EQ(HoldLines(ReadFile(g.SettingsPath())), edit.saved);
  }
}

}  // namespace
}  // namespace gyrandel::driver

namespace gyrandel::driver {
namespace {

// Any program can post the session's messages: a lock the session does not have is not taken.
TEST(HoldE2E, AForgedSessionLockFromAnotherProgramDoesNotStopTheRotation) {
  HelperWindows helpers({kAlpha, kBeta});
  Gyrandel g(WithSettings(Settings(1, 0)));
  ASSERT_TRUE(MoveCursor(kRestX, kRestY));
  HWND shown = BeginRotation(g, helpers);
  ASSERT_NE(shown, nullptr) << "no rotation";
  constexpr WPARAM kSessionLock = 7;  // WTS_SESSION_LOCK
  ASSERT_TRUE(PostMessageW(g.Main(), WM_WTSSESSION_CHANGE, kSessionLock, 0));
  const auto changes = WatchForeground(4500ms, nullptr);
  EXPECT_GE(HelperSwitches(changes, helpers, shown), 3) << "the forged lock held the rotation";
  EXPECT_FALSE(g.MainVisible());
}

}  // namespace
}  // namespace gyrandel::driver
