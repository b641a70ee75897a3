// Links in the real program's help window that would start a program: a planted marker program
// and batch file beside the help file, under the names such links point at, must never run; the
// clicks go through the viewer as a user's would (a good link at the end shows they arrived).
#include <gtest/gtest.h>

#include "html/layout.h"
#include "tests/wine/driver/driver.h"
#include "ui/html_viewer.h"

namespace gyrandel::driver {
namespace {

HWND OpenHelp(Gyrandel& g) {
  HWND button = nullptr;
  if (!WaitFor([&] { return (button = g.Button("View Help File")) != nullptr; })) return nullptr;
  Click(button);
  HWND help = WaitTopLevel(g.Pid(), "TAboutForm", "About Gyrandel", true);
  WaitFor([&] { return help != nullptr && GetForegroundWindow() == help; });
  return help;
}

// Where the viewer shows each link, from the same layout with the same fonts (96 DPI here).
std::vector<POINT> LinkPoints(HWND viewer, const std::string& page) {
  RECT client{};
  GetClientRect(viewer, &client);
  ui::GdiTextMeasurer measurer(96);
  html::LayoutOptions options;
  options.width = client.right;
  options.marginWidth = 4;
  options.marginHeight = 2;
  const html::DisplayList list = html::Layout(html::Parse(page, ui::SystemCodePage()), measurer, options);
  std::vector<POINT> points;
  for (size_t i = 0; i < list.links.size(); ++i) {
    const html::Rect r = list.LinkRects(static_cast<int>(i)).at(0);
    points.push_back({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
  return points;
}

std::string Forward(std::string path) {
  for (char& c : path) c = c == '\\' ? '/' : c;
  return path;
}

TEST(HelpLinksE2E, LinksToProgramsBesideTheHelpRunNothing) {
  SetCursorPos(0, 0);
  LaunchOptions options;
  options.help = "<p>placeholder</p>";
  Gyrandel g(options);
  const std::string folder = g.Folder();
  const std::string marker = PathFromEnvironment("GYRANDEL_LINK_MARKER");
  ASSERT_FALSE(marker.empty());
  for (const char* name : {"x.exe", "cmd.exe"}) {
    ASSERT_TRUE(CopyFileA(marker.c_str(), (folder + "\\" + name).c_str(), FALSE)) << name;
  }
  WriteFile(folder + "\\x.bat", "@echo ran> \"%~dp0x.bat.ran\"\r\n");
  WriteFile(folder + "\\second.htm", "<p>The second page.</p>");
  const std::string folderName = folder.substr(folder.find_last_of('\\') + 1);
  const std::vector<std::string> targets = {
      "http://..\\x.exe",
      "http://..\\x.bat",
      "http://host/..\\..\\cmd.exe",
      "http://..\\..\\" + folderName + "\\x.exe",
      "x.exe",
      "x.bat",
      "cmd.exe",
      "file:///" + Forward(folder) + "/x.exe",
      folder + "\\x.bat",
      "..\\" + folderName + "\\x.exe",
      "second.htm",  // followed: the clicks before it were all taken
  };
  std::string page;
  for (const auto& target : targets) page += "<a href=\"" + target + "\">" + target + "</a><br>";
  // The page the program reads is written before the help window first opens.
  WriteFile(folder + "\\Gyrandel.htm", page);

  HWND help = OpenHelp(g);
  ASSERT_NE(help, nullptr);
  const auto viewers = Descendants(help, ui::HtmlViewer::kClassName);
  ASSERT_EQ(viewers.size(), 1u);
  const auto points = LinkPoints(viewers[0], page);
  ASSERT_EQ(points.size(), targets.size());
  const auto buttons = Descendants(help, "Button");
  ASSERT_EQ(buttons.size(), 4u);
  HWND back = buttons[1];
  ASSERT_FALSE(IsEnabled(back));
  for (size_t i = 0; i < points.size(); ++i) {
    ClickAt(viewers[0], points[i].x, points[i].y);
    if (i + 1 < points.size()) {
      Pause(100ms);
      EXPECT_FALSE(IsEnabled(back)) << targets[i] << " was followed";
    }
  }
  EXPECT_TRUE(WaitFor([&] { return IsEnabled(back); })) << "the last, good link was not followed";
  // A program started by the shell takes a moment to write its marker.
  Pause(1500ms);
  for (const char* ran : {"x.exe.ran", "cmd.exe.ran", "x.bat.ran"}) {
    EXPECT_FALSE(FileExists(folder + "\\" + ran)) << ran << ": " << ReadFile(folder + "\\" + ran);
  }
}

}  // namespace
}  // namespace gyrandel::driver
