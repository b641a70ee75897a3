// The help window of the real program, driven from outside.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "tests/wine/driver/input.h"
#include "tests/wine/program/e2e.h"

namespace gyrandel::driver {
namespace {

constexpr const char* kHelpButton = "View Help File";

std::string FileVersion(const std::string& exe) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(exe.c_str(), &ignored);
  if (size == 0) return {};
  std::vector<char> block(size);
  if (!GetFileVersionInfoA(exe.c_str(), 0, size, block.data())) return {};
  char* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueA(block.data(), "\\StringFileInfo\\040904E4\\FileVersion",
                      reinterpret_cast<void**>(&value), &length) ||
      length == 0) {
    return {};
  }
  return value;
}

LaunchOptions WithHelp(const std::string& html) {
  LaunchOptions options;
  options.help = html;
  return options;
}

const char* const kHelp =
    "<html><head><title>Gyrandel help</title></head><body><h1>Gyrandel</h1>"
    "<p>Rotates the foreground through your windows.</p></body></html>";

HWND OpenHelp(Gyrandel& g) {
  HWND button = g.Button(kHelpButton);
  if (button == nullptr) return nullptr;
  Click(button);
  HWND help = WaitTopLevel(g.Pid(), "TAboutForm", "About Gyrandel", true);
  // Opening ends with the help window taking the foreground; later moves must come after that.
  WaitFor([&] { return help != nullptr && GetForegroundWindow() == help; });
  return help;
}

// The HTML viewer: the one child that is neither a button nor a label.
HWND Viewer(HWND help) {
  for (HWND child : Descendants(help, nullptr)) {
    const std::string cls = ClassName(child);
    if (cls != "Button" && cls != "Static" && GetParent(child) == help) return child;
  }
  return nullptr;
}

Capture ViewOf(const LaunchOptions& options) {
  Gyrandel g(options);
  HWND help = OpenHelp(g);
  if (help == nullptr) return {};
  HWND viewer = Viewer(help);
  if (viewer == nullptr) return {};
  WaitFor([&] { return GetForegroundWindow() == help; });
  return SettledView(viewer);
}

TEST(HelpE2E, OpensModallyAndSurvivesClosing) {
  Gyrandel g(WithHelp(kHelp));
  HWND help = OpenHelp(g);
  ASSERT_NE(help, nullptr) << "no help window";
  EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == help; }));
  EXPECT_FALSE(IsEnabled(g.Main())) << "shown modally";
  EXPECT_NE(FindDescendant(help, "Static", "Gyrandel 1.0"), nullptr);
  HWND ok = FindDescendant(help, "Button", "OK");
  ASSERT_NE(ok, nullptr);
  Click(ok);
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(help); }));
  EXPECT_TRUE(IsWindow(help)) << "closing only hides it";
  EXPECT_TRUE(WaitFor([&] { return IsEnabled(g.Main()); }));
  EXPECT_EQ(OpenHelp(g), help) << "the same window opens again";
}

TEST(HelpE2E, BuildLabelShowsTheFileVersion) {
  Gyrandel g(WithHelp(kHelp));
  HWND help = OpenHelp(g);
  ASSERT_NE(help, nullptr);
  const std::string version = FileVersion(g.ExePath());
  const std::string expected = "Build " + (version.empty() ? std::string("1.24.08.N") : version);
  EXPECT_NE(FindDescendant(help, "Static", expected), nullptr) << expected;
  EXPECT_FALSE(version.empty()) << "the program has no FileVersion in 040904E4";
}

TEST(HelpE2E, TrayClicksOnlyBringTheHelpWindowForward) {
  HelperWindows helpers({kAlpha});
  Gyrandel g(WithHelp(kHelp));
  HWND help = OpenHelp(g);
  ASSERT_NE(help, nullptr);
  for (UINT click : {WM_LBUTTONUP, WM_RBUTTONUP}) {
    SCOPED_TRACE(click);
    // The help window's own activation may still be on its way and win over a single request.
    ASSERT_TRUE(WaitFor([&] {
      if (GetForegroundWindow() != helpers[0]) SetForegroundWindow(helpers[0]);
      return GetForegroundWindow() == helpers[0];
    }));
    PostTrayClick(g.Main(), click);
    EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == help; }));
    Pause(300ms);
    EXPECT_EQ(FindTopLevel(g.Pid(), "#32768", nullptr, true), nullptr) << "a tray menu opened";
    EXPECT_TRUE(IsWindowVisible(help));
  }
}

// The viewer draws its text itself: what it shows is compared on the screen with a document that
// holds exactly the expected line.
TEST(HelpE2E, MissingHelpFileShowsTheOneLineMessage) {
  SetCursorPos(0, 0);
  const Capture missing = ViewOf(LaunchOptions{});
  ASSERT_GT(missing.width, 0) << "no help window or viewer";
  const Capture expected = ViewOf(WithHelp("Help file \"Gyrandel.htm\" not found!"));
  const Capture other = ViewOf(WithHelp("Help file \"Gyrandel.htm\" found!"));
  EXPECT_TRUE(missing == expected) << "the message differs from the expected line";
  EXPECT_FALSE(missing == other) << "the comparison cannot tell texts apart";
}

TEST(HelpE2E, BackAndNextFollowTheHistory) {
  SetCursorPos(0, 0);
  Gyrandel g(WithHelp("<a href=\"second.htm\">Second page</a>"));
  WriteFile(g.Folder() + "\\second.htm", "<p>The second page, a longer line than the first.</p>");
  HWND help = OpenHelp(g);
  ASSERT_NE(help, nullptr);
  HWND viewer = Viewer(help);
  ASSERT_NE(viewer, nullptr);
  const auto buttons = Descendants(help, "Button");
  ASSERT_EQ(buttons.size(), 4u) << "Home, Back, Next, OK";
  HWND back = buttons[1], next = buttons[2];
  const Capture first = SettledView(viewer);

  ClickAt(viewer, 20, 9);  // the link, first on the first line
  EXPECT_TRUE(WaitFor([&] { return IsEnabled(back) && !IsEnabled(next); })) << "after following a link";
  const Capture second = SettledViewOtherThan(viewer, first);
  EXPECT_FALSE(second == first) << "the link was not followed";

  Click(back);
  EXPECT_TRUE(WaitFor([&] { return !IsEnabled(back) && IsEnabled(next); })) << "after Back";
  EXPECT_TRUE(ViewShows(viewer, first));
  Click(next);
  EXPECT_TRUE(WaitFor([&] { return IsEnabled(back) && !IsEnabled(next); })) << "after Next";
  EXPECT_TRUE(ViewShows(viewer, second));
}

// Alt+key typed on the keyboard into the help window, wherever its focus is: the Alt key must
// be down for the window's shortcuts, as it is for a user.
void PressAltKey(HWND help, WORD vk) {
  WaitFor([&] {
    if (GetForegroundWindow() != help) SetForegroundWindow(help);
    return GetForegroundWindow() == help;
  });
  SendKeyChord({VK_MENU, vk});
}

// Tab typed until `target` has the focus, each Tab's move waited for (a second Tab sent while the
// first is on its way steps past the target).
bool TabTo(HWND help, HWND target) {
  for (int i = 0; i < 10 && KeyboardFocus(help) != target; ++i) {
    HWND focus = KeyboardFocus(help);
    SendKeyChord({VK_TAB});
    WaitFor([&] { return KeyboardFocus(help) != focus; });
  }
  return KeyboardFocus(help) == target;
}

const char* const kSecondPage = "<p>The second page, a longer line than the first.</p>";

// Tab moves a visible focus from link to link and Enter follows the one that has it; Alt+Left,
// Backspace and Alt+Right walk the history; Esc closes the window from the viewer or a button.
TEST(HelpE2E, KeyboardFollowsLinksWalksTheHistoryAndCloses) {
  SetCursorPos(0, 0);
  Capture second;
  {
    Gyrandel g(WithHelp("<p><a href=\"first.htm\">First page</a></p><p><a href=\"second.htm\">Second page</a></p>"));
    WriteFile(g.Folder() + "\\first.htm", "<p>The first page.</p>");
    WriteFile(g.Folder() + "\\second.htm", kSecondPage);
    HWND help = OpenHelp(g);
    ASSERT_NE(help, nullptr);
    HWND viewer = Viewer(help);
    ASSERT_NE(viewer, nullptr);
    const auto buttons = Descendants(help, "Button");
    ASSERT_EQ(buttons.size(), 4u) << "Home, Back, Next, OK";
    HWND back = buttons[1], next = buttons[2], ok = buttons[3];
    const Capture start = SettledView(viewer);

    PressKey(viewer, VK_TAB);
    const Capture onFirst = SettledViewOtherThan(viewer, start);
    EXPECT_FALSE(onFirst == start) << "no focus rectangle on the first link";
    PressKey(viewer, VK_TAB);
    const Capture onSecond = SettledViewOtherThan(viewer, onFirst);
    EXPECT_FALSE(onSecond == onFirst) << "the focus did not move on";
    PressKey(viewer, VK_RETURN);
    ASSERT_TRUE(WaitFor([&] { return IsEnabled(back) && !IsEnabled(next); })) << "Enter followed nothing";
    second = SettledViewOtherThan(viewer, onSecond);

    const struct {
      const char* key;
      std::function<void()> press;
      bool back, next;
      const Capture* view;
    } steps[] = {
        {"Alt+Left", [&] { PressAltKey(help, VK_LEFT); }, false, true, &start},
        {"Alt+Right", [&] { PressAltKey(help, VK_RIGHT); }, true, false, &second},
        {"Backspace", [&] { PressKey(viewer, VK_BACK); }, false, true, &start},
        // From a button, too: the window sees the key before the focused control.
        {"Alt+Right on OK",
         [&] {
           EXPECT_TRUE(TabTo(help, ok));
           PressAltKey(help, VK_RIGHT);
         },
         true, false, &second},
    };
    for (const auto& step : steps) {
      SCOPED_TRACE(step.key);
      step.press();
      EXPECT_TRUE(WaitFor([&] { return IsEnabled(back) == step.back && IsEnabled(next) == step.next; }));
      EXPECT_TRUE(ViewShows(viewer, *step.view));
    }

    PressKey(viewer, VK_ESCAPE);
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(help); })) << "Esc in the viewer";
    EXPECT_TRUE(WaitFor([&] { return IsEnabled(g.Main()); }));
    ASSERT_EQ(OpenHelp(g), help);
    PressKey(ok, VK_ESCAPE);
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(help); })) << "Esc on the OK button";
  }
  // The page Enter opened is the second link's, as a help window showing it alone draws it.
  EXPECT_TRUE(second == ViewOf(WithHelp(kSecondPage))) << "Enter followed another link";
}

}  // namespace
}  // namespace gyrandel::driver
