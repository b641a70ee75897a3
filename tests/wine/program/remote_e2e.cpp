// /pause, /resume, /next and /status handed to the running copy: every exit code and every line
// /status writes to a standard output redirected to a file.
#include <gtest/gtest.h>

#include "tests/wine/program/e2e.h"

namespace gyrandel::driver {
namespace {

// Where no test window appears.
constexpr int kRestX = 950;
constexpr int kRestY = 400;

std::string Settings(int seconds, int pauseOnUse = 0) {
  std::string text = "classnames=0\r\nexcludeminimized=yes\r\nseconds=" + std::to_string(seconds) +
                     "\r\n";
  if (pauseOnUse > 0) text += "pauseonuse=" + std::to_string(pauseOnUse) + "\r\n";
  return text;
}

// Rotating `helpers` in the tray, one of them in front and staying there for a second: hiding the
// main window may put one forward before the first tick shows the next.
HWND BeginRotation(Gyrandel& g, const HelperWindows& helpers) {
  if (!g.WaitListed(helpers.Windows())) return nullptr;
  g.CheckOnly(helpers.Windows());
  Click(g.Button("&Begin Rotation"));
  if (!WaitFor([&] { return !g.MainVisible(); })) return nullptr;
  HWND front = nullptr;
  auto since = Clock::now();
  WaitFor(
      [&] {
        HWND now = GetForegroundWindow();
        if (now != front) {
          front = now;
          since = Clock::now();
        }
        return Contains(helpers.Windows(), front) && Clock::now() - since >= 1000ms;
      },
      5000ms);
  return Contains(helpers.Windows(), front) ? front : nullptr;
}

std::string Caption(HWND window) {
  char text[256] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

TEST(RemoteE2E, NoneRunning) {
  const std::string folder = TempFolder("gyrremote");
  const std::string exe = folder + "\\gyrandel.exe";
  ASSERT_TRUE(CopyFileA(Gyrandel::SourceExe().c_str(), exe.c_str(), FALSE));
  for (const char* command : {"/pause", "/resume", "/next", "/status"}) {
    SCOPED_TRACE(command);
    const Outcome run = RunRedirected(exe, command, folder);
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_EQ(run.output, std::string(command) == "/status" ? "not running\r\n" : "");
  }
  EXPECT_FALSE(FileExists(folder + "\\Gyrandel.ini")) << "a command started a copy";
  RemoveFolder(folder);
}

TEST(RemoteE2E, WhileTheMainWindowIsShownNothingIsPausedOrMovedOn) {
  Gyrandel g(WithSettings(Settings(2)));
  ASSERT_TRUE(g.MainVisible());
  for (const char* command : {"/pause", "/resume", "/next", "-STATUS"}) {
    SCOPED_TRACE(command);
    const Outcome run = Command(g, command);
    EXPECT_EQ(run.exitCode, 4u);
    EXPECT_EQ(run.output, std::string(command) == "-STATUS" ? "not rotating\r\n" : "");
  }
  EXPECT_TRUE(g.MainVisible()) << "a command hid the main window";
}

TEST(RemoteE2E, PauseNextResumeAndStatusWhileRotating) {
  HelperWindows helpers({kAlpha, kBeta});
  ASSERT_TRUE(MoveCursor(kRestX, kRestY));
  Gyrandel g(WithSettings(Settings(60)));
  HWND front = BeginRotation(g, helpers);
  ASSERT_NE(front, nullptr) << "no rotation";
  {
    SCOPED_TRACE("rotating");
    const Outcome run = Command(g, "/status");
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_EQ(run.output, "rotating: " + Caption(front) + "\r\n");
    EXPECT_EQ(GetForegroundWindow(), front) << "the rotation moved on meanwhile";
  }
  {
    SCOPED_TRACE("/next");
    const Outcome run = Command(g, "/next");
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_EQ(run.output, "");
    HWND next = WaitForegroundAmong(helpers.Windows(), front, 3000ms);
    EXPECT_NE(next, nullptr) << "the next window did not come";
    if (next) front = next;
  }
  {
    SCOPED_TRACE("/pause");
    EXPECT_EQ(Command(g, "/pause").exitCode, 0u);
    const Outcome status = Command(g, "/status");
    EXPECT_EQ(status.exitCode, 5u);
    EXPECT_EQ(status.output, "held: paused by the user\r\n");
    // A second /pause keeps the pause (the tray's item would have toggled it).
    EXPECT_EQ(Command(g, "/pause").exitCode, 0u);
    EXPECT_EQ(Command(g, "/status").exitCode, 5u);
  }
  {
    SCOPED_TRACE("/resume");
    EXPECT_EQ(Command(g, "/resume").exitCode, 0u);
    const Outcome status = Command(g, "/status");
    EXPECT_EQ(status.exitCode, 0u);
    EXPECT_EQ(status.output.rfind("rotating: ", 0), 0u) << status.output;
    EXPECT_EQ(Command(g, "/resume").exitCode, 0u) << "nothing to resume";
    EXPECT_EQ(Command(g, "/status").exitCode, 0u) << "a second /resume paused";
  }
  EXPECT_FALSE(g.MainVisible());
}

TEST(RemoteE2E, StatusWhileHeldForUse) {
  HelperWindows helpers({kAlpha, kBeta});
  ASSERT_TRUE(MoveCursor(kRestX, kRestY));
  Gyrandel g(WithSettings(Settings(2, 30)));
  ASSERT_NE(BeginRotation(g, helpers), nullptr) << "no rotation";
  Pause(500ms);
  // A real move of the pointer, as a mouse makes it; the next tick holds the rotation.
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = MulDiv(kRestX + 2, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
  input.mi.dy = MulDiv(kRestY, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &input, sizeof input);
  Outcome status;
  EXPECT_TRUE(WaitFor([&] { return (status = Command(g, "/status")).exitCode == 5u; }, 6000ms));
  EXPECT_EQ(status.output, "held: in use\r\n");
}

// Requests wait while a box of ours is open, as the hand-overs do: the answer then does not
// come in time.
TEST(RemoteE2E, ARequestWaitsForAnOpenBox) {
  Gyrandel g(WithSettings(Settings(2)));
  ASSERT_TRUE(g.MainVisible());
  ClickLabel(g.ProcessedLabel());
  const auto box = WaitMessageBox(g.Pid());
  ASSERT_TRUE(box.has_value()) << "no detail box";
  const auto start = Clock::now();
  const Outcome run = Command(g, "/status");
  EXPECT_GE(std::chrono::duration_cast<Millis>(Clock::now() - start).count(), 4500);
  EXPECT_EQ(run.exitCode, 3u);
  EXPECT_EQ(run.output, "not responding\r\n");
  ASSERT_TRUE(Answer(*box, IDOK));
  const Outcome after = Command(g, "/status");
  EXPECT_EQ(after.exitCode, 4u);
  EXPECT_EQ(after.output, "not rotating\r\n");
}

}  // namespace
}  // namespace gyrandel::driver
