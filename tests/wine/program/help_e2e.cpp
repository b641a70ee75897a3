// The help window of the real program, driven from outside.
#include <gtest/gtest.h>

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
  return WaitTopLevel(g.Pid(), "TAboutForm", "About Gyrandel", true);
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
    SetForegroundWindow(helpers[0]);
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == helpers[0]; }));
    PostTrayClick(g.Main(), click);
    EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == help; }));
    WaitFor([] { return false; }, 300ms);
    EXPECT_EQ(FindTopLevel(g.Pid(), "#32768", nullptr, true), nullptr) << "a tray menu opened";
    EXPECT_TRUE(IsWindowVisible(help));
  }
}

}  // namespace
}  // namespace gyrandel::driver
