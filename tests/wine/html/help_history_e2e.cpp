// The help window of the real program, driven from outside: links followed by clicks at the
// places our own layout gives them, Back and Next along the history, and the message a missing
// help file leaves.
#include <gtest/gtest.h>

#include <cstdint>

#include "html/layout.h"
#include "tests/wine/driver/driver.h"
#include "ui/html_viewer.h"

namespace gyrandel::driver {
namespace {

HWND OpenHelp(Gyrandel& g) {
  // The main window exists before its controls do: wait for the button itself.
  HWND button = nullptr;
  if (!WaitFor([&] { return (button = g.Button("View Help File")) != nullptr; })) return nullptr;
  Click(button);
  return WaitTopLevel(g.Pid(), "TAboutForm", "About Gyrandel", true);
}

// Home, Back, Next, OK in the order the window creates them.
struct HelpButtons {
  HWND home, back, next, ok;
};

HelpButtons ButtonsOf(HWND help) {
  auto buttons = Descendants(help, "Button");
  EXPECT_EQ(buttons.size(), 4u);
  buttons.resize(4, nullptr);
  return {buttons[0], buttons[1], buttons[2], buttons[3]};
}

// Where the viewer shows a link, from the same layout with the same fonts (the program runs at
// 96 DPI under this prefix); the viewer is at its top.
std::optional<POINT> LinkPoint(HWND viewer, const std::string& page, const std::u16string& href) {
  RECT client{};
  GetClientRect(viewer, &client);
  ui::GdiTextMeasurer measurer(96);
  html::LayoutOptions options;
  options.width = client.right;
  const html::DisplayList list = html::Layout(html::Parse(page, ui::SystemCodePage()), measurer, options);
  for (size_t i = 0; i < list.links.size(); ++i) {
    if (list.links[i] != href) continue;
    const html::Rect r = list.LinkRects(static_cast<int>(i)).at(0);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  return std::nullopt;
}

// Rows of the viewer's client area that hold dark (text) pixels, copied from the screen in one
// blit (a GetPixel per pixel takes seconds under Wine).
std::vector<int> InkedRows(HWND viewer) {
  RECT client{};
  GetClientRect(viewer, &client);
  POINT origin{0, 0};
  ClientToScreen(viewer, &origin);
  const int w = client.right, h = client.bottom;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP dib = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, dib);
  BitBlt(memory, 0, 0, w, h, screen, origin.x, origin.y, SRCCOPY);
  GdiFlush();
  std::vector<int> rows;
  const auto* pixels = static_cast<const std::uint8_t*>(bits);
  for (int y = 0; pixels && y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::uint8_t* p = pixels + (static_cast<size_t>(y) * w + x) * 4;
      if (p[0] + p[1] + p[2] < 200) {
        rows.push_back(y);
        break;
      }
    }
  }
  SelectObject(memory, old);
  DeleteObject(dib);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return rows;
}

// The viewer's inked rows once it has painted: the program paints it now (a WM_PAINT sent to
// its thread), and two captures in a row agree.
std::vector<int> SettledInk(HWND viewer) {
  std::vector<int> last, now;
  WaitFor([&] {
    RedrawWindow(viewer, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    now = InkedRows(viewer);
    const bool settled = !now.empty() && now == last;
    last = now;
    return settled;
  });
  return now;
}

TEST(HelpHistoryE2E, BackAndNextFollowTheLinksClicked) {
  const std::string page = ReadFile(PathFromEnvironment("GYRANDEL_HELP"));
  ASSERT_FALSE(page.empty());
  LaunchOptions options;
  options.help = page;
  Gyrandel g(options);
  HWND help = OpenHelp(g);
  ASSERT_NE(help, nullptr);
  auto viewers = Descendants(help, ui::HtmlViewer::kClassName);
  ASSERT_EQ(viewers.size(), 1u);
  HWND viewer = viewers[0];
  const HelpButtons b = ButtonsOf(help);
  EXPECT_FALSE(IsEnabled(b.back));
  EXPECT_FALSE(IsEnabled(b.next));

  auto options_link = LinkPoint(viewer, page, u"#options");
  ASSERT_TRUE(options_link);
  const auto topInk = SettledInk(viewer);
  ClickAt(viewer, options_link->x, options_link->y);
  EXPECT_TRUE(WaitFor([&] { return IsEnabled(b.back); })) << "the link was not followed";
  EXPECT_FALSE(IsEnabled(b.next));
  EXPECT_TRUE(WaitFor([&] { return SettledInk(viewer) != topInk; })) << "the view did not move";

  Click(b.back);
  EXPECT_TRUE(WaitFor([&] { return IsEnabled(b.next) && !IsEnabled(b.back); }));
  EXPECT_TRUE(WaitFor([&] { return SettledInk(viewer) == topInk; })) << "Back shows the top again";
  Click(b.next);
  EXPECT_TRUE(WaitFor([&] { return IsEnabled(b.back) && !IsEnabled(b.next); }));
  EXPECT_TRUE(WaitFor([&] { return SettledInk(viewer) != topInk; }));
  // Home: the top of the same document; the history stays.
  Click(b.home);
  EXPECT_TRUE(WaitFor([&] { return SettledInk(viewer) == topInk; }));
  EXPECT_TRUE(IsEnabled(b.back));
  Click(b.ok);
  EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(help); }));
}

TEST(HelpHistoryE2E, MissingHelpFileShowsOneLine) {
  Gyrandel g;  // no Gyrandel.htm beside the program
  ASSERT_FALSE(FileExists(g.Folder() + "\\Gyrandel.htm"));
  HWND help = OpenHelp(g);
  ASSERT_NE(help, nullptr);
  auto viewers = Descendants(help, ui::HtmlViewer::kClassName);
  ASSERT_EQ(viewers.size(), 1u);
  // One line of 9 pt text: every inked row within one line height of the first.
  const std::vector<int> rows = SettledInk(viewers[0]);
  ASSERT_FALSE(rows.empty());
  EXPECT_LT(rows.back() - rows.front(), 16);
  const HelpButtons b = ButtonsOf(help);
  EXPECT_FALSE(IsEnabled(b.back));
  EXPECT_FALSE(IsEnabled(b.next));
}

}  // namespace
}  // namespace gyrandel::driver
