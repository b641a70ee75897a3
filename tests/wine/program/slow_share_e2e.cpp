// The settings file on a slow share (a FUSE mount whose reads and writes sleep, see slow_share/):
// the window never waits on it. A long start-up read shows the window at once with the defaults
// greyed, a later start finds that window and hands over, and a long save keeps the window
// answering and shows its outcome when it comes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>

#include "tests/wine/program/e2e.h"

namespace gyrandel::driver {
namespace {

constexpr const char* kSave = "Save Settings For Next Time";
constexpr const char* kExcludeMinimized = "Exclude Minimized Windows";

std::string Settings(const std::string& seconds) {
  return "classnames=1\r\nclassname0=TShared,X\r\nexcludeminimized=no\r\nseconds=" + seconds +
         "\r\n";
}

class SlowShare : public ::testing::Test {
 protected:
  void SetUp() override {
    share_ = PathFromEnvironment("SLOW_SHARE");
    backing_ = PathFromEnvironment("SLOW_SHARE_BACKING");
    if (share_.empty() || backing_.empty()) GTEST_SKIP() << "run by slow_share/run.sh";
    path_ = share_ + "\\lobby.ini";
    Delays(0, 0);
    WriteFile(backing_ + "\\lobby.ini", Settings("7"));
  }
  void TearDown() override {
    if (backing_.empty()) return;
    Delays(0, 0);
    DeleteFileA((backing_ + "\\lobby.ini").c_str());
  }
  void Delays(int readMs, int writeMs, bool fail = false) {
    WriteFile(backing_ + "\\.delays", std::to_string(readMs) + " " + std::to_string(writeMs) +
                                          (fail ? " fail" : "") + "\n");
  }
  LaunchOptions Options(const std::string& more = {}) {
    LaunchOptions options;
    options.arguments = more + "/settings \"" + path_ + "\"";
    options.waitForMainWindow = false;
    return options;
  }

  std::string share_;
  std::string backing_;
  std::string path_;
};

using Clock = std::chrono::steady_clock;

long long MsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// The longest a WM_NULL took to answer, asked every 100 ms while `busy` holds (at most `limit`).
long long SlowestAnswer(HWND window, const std::function<bool()>& busy, Millis limit) {
  long long slowest = 0;
  const auto start = Clock::now();
  while (busy() && Clock::now() - start < limit) {
    const auto asked = Clock::now();
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer)) return -1;
    slowest = std::max(slowest, MsSince(asked));
    Pause(100ms);
  }
  return slowest;
}

TEST_F(SlowShare, ALongStartUpReadShowsTheWindowAtOnceGreyedAndALaterStartHandsOver) {
  Delays(12000, 0);
  const auto started = Clock::now();
  Gyrandel g(Options());
  HWND main = WaitTopLevel(g.Pid(), "TMainForm", "Gyrandel", true, 5000ms);
  ASSERT_NE(main, nullptr) << "no window titled Gyrandel";
  const long long shownAfter = MsSince(started);
  EXPECT_LT(shownAfter, 3000) << "the window waited for the share";
  EXPECT_NE(FindDescendant(main, "Button", " Reading settings... "), nullptr);
  EXPECT_FALSE(IsEnabled(g.Button(kExcludeMinimized)));
  EXPECT_FALSE(IsEnabled(g.Button("&Begin Rotation")));
  EXPECT_FALSE(IsEnabled(g.Button(kSave)));
  EXPECT_EQ(WindowText(g.SecondsEdit()), "4") << "not the defaults";

  // A start a second later finds this copy and hands its /rotate over: never a second rotation.
  Pause(1000ms);
  Process again = Process::Start(g.ExePath(), "/rotate /settings \"" + path_ + "\"", g.Folder());
  const std::optional<DWORD> exit = again.WaitExit(10s);
  ASSERT_TRUE(exit.has_value()) << "the later start runs on as a second copy";
  EXPECT_EQ(*exit, 0u);
  EXPECT_TRUE(g.MainVisible()) << "Begin Rotation did not wait for the settings";

  ASSERT_TRUE(WaitFor([&] { return WindowText(g.SecondsEdit()) == "7"; }, 20000ms))
      << "the file's settings never came";
  EXPECT_GE(MsSince(started), 11000);
  EXPECT_TRUE(IsEnabled(g.Button(kExcludeMinimized)));
  EXPECT_EQ(FindDescendant(main, "Button", " Reading settings... "), nullptr);
  // The handed-over /rotate runs now, with the file's settings.
  EXPECT_TRUE(WaitFor([&] { return !g.MainVisible(); }, 3000ms)) << "the rotation never began";
}

TEST_F(SlowShare, ALongSaveKeepsTheWindowAnsweringAndItsOutcomeComesWhenDone) {
  Gyrandel g(Options());
  HWND main = WaitTopLevel(g.Pid(), "TMainForm", "Gyrandel", true, 5000ms);
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(WaitFor([&] { return WindowText(g.SecondsEdit()) == "7"; }));
  Delays(0, 10000);
  Enter(g.SecondsEdit(), "6");
  HWND save = g.Button(kSave);
  ASSERT_TRUE(WaitFor([&] { return IsEnabled(save); }));
  const auto clicked = Clock::now();
  Click(save);
  const auto saved = [&] { return ReadFile(backing_ + "\\lobby.ini").find("seconds=6\r\n") !=
                                  std::string::npos; };
  const long long slowest = SlowestAnswer(main, [&] { return !saved(); }, 20000ms);
  EXPECT_GE(slowest, 0) << "the window stopped answering";
  EXPECT_LT(slowest, 200) << "WM_NULL waited " << slowest << " ms during the save";
  ASSERT_TRUE(saved()) << "the save never came";
  EXPECT_GE(MsSince(clicked), 9500);
  EXPECT_TRUE(WaitFor([&] { return !IsEnabled(save); })) << "a saved file left Save enabled";
  EXPECT_FALSE(FindMessageBox(g.Pid()).has_value());
}

TEST_F(SlowShare, ALongFailingSaveShowsItsBoxWhenItComes) {
  Gyrandel g(Options());
  HWND main = WaitTopLevel(g.Pid(), "TMainForm", "Gyrandel", true, 5000ms);
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(WaitFor([&] { return WindowText(g.SecondsEdit()) == "7"; }));
  Delays(0, 5000, true);
  Enter(g.SecondsEdit(), "6");
  HWND save = g.Button(kSave);
  ASSERT_TRUE(WaitFor([&] { return IsEnabled(save); }));
  const auto clicked = Clock::now();
  Click(save);
  const long long slowest =
      SlowestAnswer(main, [&] { return !FindMessageBox(g.Pid()).has_value(); }, 15000ms);
  EXPECT_GE(slowest, 0) << "the window stopped answering";
  EXPECT_LT(slowest, 200) << "WM_NULL waited " << slowest << " ms during the save";
  const auto box = WaitMessageBox(g.Pid(), 1000ms);
  ASSERT_TRUE(box.has_value()) << "no box for the failed save";
  EXPECT_GE(MsSince(clicked), 4500);
  EXPECT_EQ(box->caption, "Save Settngs Failed!");
  EXPECT_EQ(box->text.rfind("Error saving " + path_ + "\n", 0), 0u) << box->text;
  ASSERT_TRUE(Answer(*box, IDOK));
  EXPECT_TRUE(IsEnabled(save));
  EXPECT_NE(ReadFile(backing_ + "\\lobby.ini").find("seconds=7\r\n"), std::string::npos)
      << "the failed save changed the file";
}

}  // namespace
}  // namespace gyrandel::driver
