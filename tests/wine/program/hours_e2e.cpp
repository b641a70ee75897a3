// Opening hours in the running program, seen from outside: the rotation held when its hours end
// and going on when a period begins (tray tip, log, /status), a window outside its rule's hours
// passed over without a word, and the line under the field in More Options.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/wine/driver/event_log.h"
#include "tests/wine/driver/tray_tip.h"
#include "tests/wine/program/e2e.h"

namespace gyrandel::driver {
namespace {

// The local clock `offset` seconds from now as HH:MM:SS (wrapped into the day).
std::string ClockIn(int offset) {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  int second = ((now.wHour * 60 + now.wMinute) * 60 + now.wSecond + offset) % 86400;
  if (second < 0) second += 86400;
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", second / 3600, second / 60 % 60, second % 60);
  return text;
}

// Every day, from `from` to `to` seconds from now; a period past midnight runs into the next day.
std::string HoursFromNow(int from, int to) { return "* " + ClockIn(from) + "-" + ClockIn(to); }

std::string Settings(const std::string& extra) {
  return "classnames=0\r\nexcludeminimized=yes\r\nseconds=1\r\nlog=yes\r\n" + extra;
}

bool OnlyTipIs(const std::string& tip) { return TrayTips() == std::vector<std::string>{tip}; }

std::vector<std::string> Events(const std::vector<LogEntry>& log) {
  std::vector<std::string> events;
  for (const LogEntry& entry : log)
    events.push_back(entry.details.empty() || entry.event != "paused"
                         ? entry.event
                         : entry.event + ": " + entry.details);
  return events;
}

// How often a helper came forward in `changes`, after the first sample.
int Switches(const std::vector<ForegroundChange>& changes, const HelperWindows& helpers) {
  int switches = 0;
  for (size_t i = 1; i < changes.size(); ++i)
    if (Contains(helpers.Windows(), changes[i].window)) ++switches;
  return switches;
}

class HoursE2E : public testing::Test {
 protected:
  void SetUp() override { RemoveLogFiles(); }
  void TearDown() override { RemoveLogFiles(); }

  // Begin Rotation with only the helpers checked.
  bool Begin(Gyrandel& g, const HelperWindows& helpers) {
    if (!g.WaitListed(helpers.Windows())) return false;
    g.CheckOnly(helpers.Windows());
    if (!MoveCursor(400, 700)) return false;
    Click(g.Button("&Begin Rotation"));
    return WaitFor([&] { return !g.MainVisible(); });
  }
};

TEST_F(HoursE2E, WhenTheHoursEndTheRotationHoldsOnTheWindowInFront) {
  HelperWindows helpers({kAlpha, kBeta});
  // Began an hour ago, ends in ten seconds (nine and some, as the clock's second has begun).
  const auto boundary = Clock::now() + 10s;
  Gyrandel g(WithSettings(Settings("hours=" + HoursFromNow(-3600, 10) + "\r\n")));
  ASSERT_TRUE(Begin(g, helpers));
  const auto rotating = WatchForeground(4s, nullptr);
  EXPECT_GE(Switches(rotating, helpers), 3) << "no rotation within the hours";
  EXPECT_EQ(Command(g, "/status").exitCode, 0u);

  ASSERT_TRUE(WaitFor([] { return OnlyTipIs("Gyrandel - outside its hours"); }, 12s));
  const auto held = Clock::now();
  EXPECT_LE(std::chrono::duration_cast<Millis>(held - boundary).count(), 1500)
      << "the hold came late";
  const HWND front = GetForegroundWindow();
  const auto after = WatchForeground(4s, nullptr);
  EXPECT_EQ(Switches(after, helpers), 0) << "the rotation went on outside its hours";
  EXPECT_EQ(GetForegroundWindow(), front);
  const Outcome status = Command(g, "/status");
  EXPECT_EQ(status.exitCode, 5u);
  EXPECT_EQ(status.output, "held: outside hours\r\n");
  EXPECT_EQ(Events(ReadLogEntries()),
            (std::vector<std::string>{"start", "settings read", "rotation begun",
                                      "paused: outside hours"}));
}

TEST_F(HoursE2E, WhenAPeriodBeginsTheRotationGoesOnWithTheNextWindow) {
  HelperWindows helpers({kAlpha, kBeta});
  const auto boundary = Clock::now() + 10s;
  Gyrandel g(WithSettings(Settings("hours=" + HoursFromNow(10, 3600) + "\r\n")));
  ASSERT_TRUE(Begin(g, helpers));
  ASSERT_TRUE(WaitFor([] { return OnlyTipIs("Gyrandel - outside its hours"); }, 3s));
  EXPECT_EQ(Command(g, "/status").exitCode, 5u);
  // Held from the first tick: after the window the tray left in front, none other comes.
  Pause(1500ms);
  const HWND front = GetForegroundWindow();
  const auto held = WatchForeground(
      std::chrono::duration_cast<Millis>(boundary - Clock::now() - 1500ms), nullptr);
  EXPECT_EQ(Switches(held, helpers), 0) << "the rotation went on before its hours";
  EXPECT_EQ(GetForegroundWindow(), front);

  const auto resumed = WatchForeground(
      4s, [&](const auto& changes) { return Switches(changes, helpers) > 0; });
  ASSERT_GT(Switches(resumed, helpers), 0) << "the rotation did not go on";
  const long long late =
      std::chrono::duration_cast<Millis>(resumed.back().at - boundary).count();
  EXPECT_LE(late, 1500) << "went on " << late << " ms after the period began";
  EXPECT_TRUE(WaitFor([] { return OnlyTipIs("Gyrandel"); }, 2s));
  EXPECT_EQ(Command(g, "/status").exitCode, 0u);
  EXPECT_EQ(Events(ReadLogEntries()),
            (std::vector<std::string>{"start", "settings read", "rotation begun",
                                      "paused: outside hours", "resumed"}));
}

TEST_F(HoursE2E, AWindowOutsideItsRulesHoursIsPassedOverWithoutALogLine) {
  HelperWindows helpers({kAlpha, kBeta, kGamma});
  Gyrandel g(WithSettings(Settings("rules=1\r\nrule0=|||GyrHelperB|\r\nrule0.hours=" +
                                   HoursFromNow(3600, 7200) + "\r\n")));
  ASSERT_TRUE(Begin(g, helpers));
  const auto changes = WatchForeground(6s, nullptr);
  int alpha = 0, beta = 0, gamma = 0;
  for (const ForegroundChange& change : changes) {
    alpha += change.window == helpers[0];
    beta += change.window == helpers[1];
    gamma += change.window == helpers[2];
  }
  EXPECT_EQ(beta, 0) << "Beta came forward outside its hours";
  EXPECT_GE(alpha, 2);
  EXPECT_GE(gamma, 2);
  EXPECT_TRUE(OnlyTipIs("Gyrandel"));
  EXPECT_EQ(Events(ReadLogEntries()),
            (std::vector<std::string>{"start", "settings read", "rotation begun"}));
}

TEST_F(HoursE2E, WithNoCheckedWindowWithinItsHoursTheTickShowsTheIdleNotice) {
  HelperWindows helpers({kAlpha, kBeta});
  Gyrandel g(WithSettings(Settings("rules=1\r\nrule0=||||Helper*\r\nrule0.hours=" +
                                   HoursFromNow(3600, 7200) + "\r\n")));
  ASSERT_TRUE(Begin(g, helpers));
  EXPECT_TRUE(WaitFor([&] { return g.IdleNotice() && IsWindowVisible(g.IdleNotice()); }, 5s))
      << "no idle notice";
  const auto changes = WatchForeground(3s, nullptr);
  EXPECT_EQ(Switches(changes, helpers), 0) << "a window came forward outside its hours";
  EXPECT_EQ(Events(ReadLogEntries()),
            (std::vector<std::string>{"start", "settings read", "rotation begun"}));
}

// Red: clearly more red than green or blue.
bool AnyRed(const Capture& capture) {
  for (DWORD pixel : capture.pixels) {
    const int r = (pixel >> 16) & 0xFF, gr = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    if (r > 120 && gr < 80 && b < 80) return true;
  }
  return false;
}

TEST_F(HoursE2E, MoreOptionsShowsTheNextChangeOrInRedWhatIsWrong) {
  Gyrandel g(WithSettings(Settings("hours=mon-fry 07:30-18:00\r\n")));
  ASSERT_TRUE(WaitFor([&] { return IsShown(g.Main()); }));
  ASSERT_TRUE(WaitFor([] { return !EntriesOf(ReadLogEntries(), "settings read").empty(); }));
  const auto ignored = EntriesOf(ReadLogEntries(), "settings read", "hours ignored: ");
  ASSERT_EQ(ignored.size(), 1u) << "the malformed hours were not logged once";

  HWND form = OpenMoreOptionsByMenu(g);
  ASSERT_NE(form, nullptr) << "no More Options window";
  HWND option = FindDescendant(form, "Button", "Rotate O&nly During These Hours");
  ASSERT_NE(option, nullptr);
  EXPECT_TRUE(IsChecked(option));
  HWND field = FindDescendant(form, "Edit", "mon-fry 07:30-18:00");
  ASSERT_NE(field, nullptr) << "the field does not show the hours as the file has them";
  HWND line = FindLabelEndingWith(form, ignored[0].details.substr(15));
  ASSERT_NE(line, nullptr) << "the line does not say what is wrong: " << ignored[0].details;
  EXPECT_TRUE(WaitFor([&] { return AnyRed(CaptureClient(line)); })) << "the fault is not red";

  // Within every day but the next second: rotating until then.
  const std::string end = ClockIn(3600);
  SetText(field, "* " + ClockIn(-3600) + "-" + end);
  ASSERT_TRUE(WaitFor([&] { return WindowText(line).rfind("Rotating until ", 0) == 0; }))
      << WindowText(line);
  EXPECT_NE(WindowText(line).find(end), std::string::npos) << WindowText(line);
  EXPECT_TRUE(WaitFor([&] { return !AnyRed(CaptureClient(line)); })) << "a good text in red";

  Click(FindDescendant(form, "Button", "OK"));
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(form) || !IsWindowVisible(form); }));
  HWND save = g.Button("Save Settings For Next Time");
  ASSERT_TRUE(WaitFor([&] { return IsEnabled(save); })) << "Save stayed disabled";
  Click(save);
  ASSERT_TRUE(WaitFor([&] { return !IsEnabled(save); })) << "not saved";
  const std::string saved = ReadFile(g.SettingsPath());
  EXPECT_NE(saved.find("\r\nhours=* " + ClockIn(-3600).substr(0, 5)), std::string::npos) << saved;
}

// Keys the program does not act on yet, or reads only, go through a save as the file had them.
TEST_F(HoursE2E, ASaveKeepsHoursAndPerMonitorAsTheFileHadThem) {
  Gyrandel g(WithSettings(
      "classnames=0\r\nseconds=4\r\npermonitor=yes\r\nhours=Mon-Fri 07:30-18:00; "
      "Sat 09:00-13:00\r\nrules=1\r\nrule0=|||GyrHelperB|\r\nrule0.hours=sat-sun 10:00-11:00\r\n"));
  ASSERT_TRUE(WaitFor([&] { return IsShown(g.Main()); }));
  Enter(g.SecondsEdit(), "5");
  HWND save = g.Button("Save Settings For Next Time");
  ASSERT_TRUE(WaitFor([&] { return IsEnabled(save); })) << "Save stayed disabled";
  Click(save);
  ASSERT_TRUE(WaitFor([&] { return !IsEnabled(save); })) << "not saved";
  const std::string saved = ReadFile(g.SettingsPath());
  EXPECT_NE(saved.find("\r\npermonitor=yes\r\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("\r\nhours=Mon-Fri 07:30-18:00; Sat 09:00-13:00\r\n"), std::string::npos)
      << saved;
  EXPECT_NE(saved.find("\r\nrule0.hours=sat-sun 10:00-11:00\r\n"), std::string::npos) << saved;
}

}  // namespace
}  // namespace gyrandel::driver
