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

// While it lives, the command of a URL class runs `program` with the address in place of the
// browser or mail program; the prefix's own command comes back afterwards. (Wine reads classes
// only from HKEY_CLASSES_ROOT, not from the user's Software\Classes.)
class ClassHandler {
 public:
  ClassHandler(const std::string& className, const std::string& program) {
    const std::string path = className + "\\shell\\open\\command";
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key_) !=
        ERROR_SUCCESS) {
      key_ = nullptr;
      ADD_FAILURE() << "no " << path << " in the test prefix";
      return;
    }
    char value[1024] = {};
    DWORD size = sizeof value - 1;
    if (RegQueryValueExA(key_, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size) ==
        ERROR_SUCCESS) {
      original_ = value;
    }
    Set("\"" + program + "\" \"%1\"");
  }
  ~ClassHandler() {
    if (!key_) return;
    Set(original_);
    RegCloseKey(key_);
  }
  ClassHandler(const ClassHandler&) = delete;
  ClassHandler& operator=(const ClassHandler&) = delete;

 private:
  void Set(const std::string& line) {
    RegSetValueExA(key_, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(line.c_str()),
                   static_cast<DWORD>(line.size() + 1));
  }
  HKEY key_ = nullptr;
  std::string original_;
};

// What a good link hands to the shell arrives as the one URL argument of its class's handler:
// web links (https too) through the http class, mail links through mailto, none as a file; the
// help window goes on answering meanwhile.
TEST(HelpLinksE2E, GoodLinksReachTheHandlerOfTheirClass) {
  SetCursorPos(0, 0);
  LaunchOptions options;
  options.help = "<p>placeholder</p>";
  Gyrandel g(options);
  const std::string folder = g.Folder();
  const std::string marker = PathFromEnvironment("GYRANDEL_LINK_MARKER");
  ASSERT_FALSE(marker.empty());
  const std::string browser = folder + "\\browser.exe", mail = folder + "\\mail.exe";
  ASSERT_TRUE(CopyFileA(marker.c_str(), browser.c_str(), FALSE));
  ASSERT_TRUE(CopyFileA(marker.c_str(), mail.c_str(), FALSE));
  ClassHandler http("http", browser);
  ClassHandler mailto("mailto", mail);
  struct Case {
    std::string target;
    std::string handler;
  };
  const Case cases[] = {{"https://example.com/help?topic=tray#top", browser},
                        {"http://example.com:8080/a/b.htm", browser},
                        {"mailto:help@example.com?subject=Gyrandel", mail}};
  std::string page;
  for (const auto& c : cases) page += "<a href=\"" + c.target + "\">" + c.target + "</a><br>";
  WriteFile(folder + "\\Gyrandel.htm", page);
  HWND help = OpenHelp(g);
  ASSERT_NE(help, nullptr);
  const auto viewers = Descendants(help, ui::HtmlViewer::kClassName);
  ASSERT_EQ(viewers.size(), 1u);
  const auto points = LinkPoints(viewers[0], page);
  ASSERT_EQ(points.size(), std::size(cases));
  for (size_t i = 0; i < points.size(); ++i) {
    SCOPED_TRACE(cases[i].target);
    DeleteFileA((browser + ".ran").c_str());
    DeleteFileA((mail + ".ran").c_str());
    ClickAt(viewers[0], points[i].x, points[i].y);
    const std::string ran = cases[i].handler + ".ran";
    ASSERT_TRUE(WaitFor([&] { return FileExists(ran); }, 10000ms)) << "the handler did not run";
    // The marker writes its command line in one call; wait until it is there.
    std::string line;
    WaitFor([&] { return !(line = ReadFile(ran)).empty(); }, 2000ms);
    EXPECT_EQ(line, "\"" + cases[i].handler + "\" \"" + cases[i].target + "\"");
    const std::string other = (cases[i].handler == browser ? mail : browser) + ".ran";
    EXPECT_FALSE(FileExists(other)) << "the other class's handler ran";
    DWORD_PTR answer = 0;
    EXPECT_NE(SendMessageTimeoutA(help, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 200, &answer), 0);
  }
}

}  // namespace
}  // namespace gyrandel::driver
