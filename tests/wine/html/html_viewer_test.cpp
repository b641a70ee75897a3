#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>

#include "html/text.h"
#include "ui/about_form.h"
#include "viewer_host.h"

namespace gyrandel::ui::testing {
namespace {

std::string LongPage(int paragraphs) {
  std::string page = "<h1>Top</h1>";
  for (int i = 0; i < paragraphs; ++i) {
    page += "<p>Paragraph " + std::to_string(i) + " with some words to fill a line or two.</p>";
    if (i == paragraphs / 2) page += "<h2 id=\"middle\">Middle</h2>";
  }
  return page;
}

int ClientHeight(HWND window) {
  RECT r;
  GetClientRect(window, &r);
  return r.bottom;
}

POINT LinkCentre(const HtmlViewer& viewer, int link) {
  auto rects = viewer.Display().LinkRects(link);
  EXPECT_FALSE(rects.empty());
  const html::Rect r = rects.empty() ? html::Rect{} : rects[0];
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2 - viewer.Position()};
}

void Click(HWND window, POINT p) {
  SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
  SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
}

TEST(HtmlViewer, LaysOutWithGdiFonts) {
  ViewerHost host;
  host.viewer.LoadFromString("<title>T</title><h1>Heading</h1><p>Body <b>bold</b> <tt>mono</tt></p>");
  const auto& runs = host.viewer.Display().runs;
  // "Heading", "Body ", "bold", " mono": a space goes with the run its style matches.
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[3].font.face, html::kMonoFace);
  EXPECT_EQ(host.viewer.Title(), u"T");
  EXPECT_GT(runs[0].height, runs[1].height);  // the heading's font is larger
  for (const auto& r : runs) EXPECT_GT(r.width, 0);
  // The same letters are wider in bold (not all: W is as wide in both).
  html::FontKey plain{}, bold{};
  bold.flags = html::kBold;
  GdiTextMeasurer m(96);
  EXPECT_GT(m.Width(bold, u"Arial", u"bbrrtt"), m.Width(plain, u"Arial", u"bbrrtt"));
}

// Characters are painted where the layout measured them: a long run does not spill into the
// space before the next one (GDI alone may lay strings out with fractional advances).
TEST(HtmlViewer, PaintedTextStaysWhereItWasMeasured) {
  ViewerHost host;
  host.viewer.LoadFromString(
      "<p>mmmmmmmmmmmmmmmmmmmmmmmmm <b>WWWW</b> x</p><p><tt>mmmmmmmmmm</tt> \xE9\xE9 &#x263A;&#x263A;&#x263A; y</p>");
  InvalidateRect(host.viewer.Handle(), nullptr, FALSE);
  UpdateWindow(host.viewer.Handle());
  HDC dc = GetDC(host.viewer.Handle());
  auto inkInColumn = [&](const html::TextRun& run, int x) {
    for (int y = run.lineTop; y < run.lineBottom; ++y) {
      const COLORREF c = GetPixel(dc, x, y);
      if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 160) return true;
    }
    return false;
  };
  const auto& runs = host.viewer.Display().runs;
  ASSERT_EQ(runs.size(), 5u);
  // Where one run meets the next across a space, the middle column of that space is blank.
  int checked = 0;
  for (size_t i = 1; i < runs.size(); ++i) {
    if (runs[i].line != runs[i - 1].line) continue;
    if (runs[i - 1].text.ends_with(u" ")) {
      EXPECT_FALSE(inkInColumn(runs[i], runs[i].x - 2)) << html::ToUtf8(runs[i].text);
      ++checked;
    } else if (runs[i].text.starts_with(u" ")) {
      EXPECT_FALSE(inkInColumn(runs[i], runs[i].x + 1)) << html::ToUtf8(runs[i].text);
      ++checked;
    }
  }
  EXPECT_EQ(checked, 3);
  ReleaseDC(host.viewer.Handle(), dc);
}

TEST(HtmlViewer, PaintsLinksInTheirColourWithoutErasing) {
  ViewerHost host;
  host.viewer.LoadFromString("<body link=#0000FF><p><a href=\"x.htm\">WWWWWWWWWWWW</a></p>");
  EXPECT_EQ(SendMessageA(host.viewer.Handle(), WM_ERASEBKGND, 0, 0), 1);
  InvalidateRect(host.viewer.Handle(), nullptr, FALSE);
  UpdateWindow(host.viewer.Handle());
  const html::Rect r = host.viewer.Display().LinkRects(0).at(0);
  HDC dc = GetDC(host.viewer.Handle());
  int blue = 0;
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) blue += GetPixel(dc, x, y) == RGB(0, 0, 255);
  }
  const COLORREF outside = GetPixel(dc, r.right + 20, r.bottom + 20);
  ReleaseDC(host.viewer.Handle(), dc);
  EXPECT_GT(blue, 10);
  EXPECT_EQ(outside, GetSysColor(COLOR_WINDOW));
}

TEST(HtmlViewer, KeysWheelAndScrollBarMoveThePosition) {
  ViewerHost host;
  HWND w = host.viewer.Handle();
  host.viewer.LoadFromString(LongPage(80));
  const int maxPosition = host.viewer.Display().height - ClientHeight(w);
  ASSERT_GT(maxPosition, 0);
  SendMessageA(w, WM_KEYDOWN, VK_DOWN, 0);
  const int line = host.viewer.Position();
  EXPECT_GT(line, 0);
  SendMessageA(w, WM_KEYDOWN, VK_NEXT, 0);
  // A page is the client height less one line.
  EXPECT_EQ(host.viewer.Position(), ClientHeight(w));
  SendMessageA(w, WM_KEYDOWN, VK_END, 0);
  EXPECT_EQ(host.viewer.Position(), maxPosition);
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_POS;
  GetScrollInfo(w, SB_VERT, &si);
  EXPECT_EQ(si.nPos, maxPosition);
  SendMessageA(w, WM_KEYDOWN, VK_NEXT, 0);
  EXPECT_EQ(host.viewer.Position(), maxPosition);
  SendMessageA(w, WM_KEYDOWN, VK_HOME, 0);
  EXPECT_EQ(host.viewer.Position(), 0);
  SendMessageA(w, WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(host.viewer.Position(), 0);
  UINT lines = 3;
  SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  SendMessageA(w, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
  EXPECT_EQ(host.viewer.Position(), static_cast<int>(lines) * line);
  SendMessageA(w, WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(host.viewer.Position(), maxPosition);
  // The viewer only has a vertical bar.
  EXPECT_TRUE(GetWindowLongA(w, GWL_STYLE) & WS_VSCROLL);
  EXPECT_FALSE(GetWindowLongA(w, GWL_STYLE) & WS_HSCROLL);
}

TEST(HtmlViewer, LinksToFilesAnchorsAndTheHistory) {
  TempFolder folder;
  const std::string a = folder.Write("a.htm", "<p><a href=\"b.htm#middle\">to b</a> <a href=\"#end\">end</a></p>" +
                                                  LongPage(40) + "<p id=\"end\">end</p>");
  folder.Write("b.htm", LongPage(80));
  ViewerHost host;
  HtmlViewer& v = host.viewer;
  int changes = 0;
  v.onHistoryChange = [&] { ++changes; };
  ASSERT_TRUE(v.LoadFromFile(a));
  EXPECT_EQ(v.HistoryCount(), 1);

  // Within the page: an entry of its own at the anchor.
  Click(v.Handle(), LinkCentre(v, 1));
  EXPECT_EQ(v.HistoryCount(), 2);
  const int endY = std::min(*v.Display().AnchorY(u"end"), v.Display().height - ClientHeight(v.Handle()));
  EXPECT_EQ(v.Position(), endY);

  // Another file, relative to this one's folder, at its anchor.
  v.FollowLink("b.htm#middle");
  ASSERT_EQ(v.HistoryCount(), 3);
  EXPECT_EQ(v.HistoryIndex(), 0);
  EXPECT_TRUE(v.CurrentFile().ends_with("\\b.htm")) << v.CurrentFile();
  const int middle = *v.Display().AnchorY(u"middle");
  EXPECT_EQ(v.Position(), middle);

  // Back and forth: each document comes back at its own scroll position.
  v.SetHistoryIndex(1);
  EXPECT_EQ(v.CurrentFile(), a);
  EXPECT_EQ(v.Position(), endY);
  v.SetHistoryIndex(2);
  EXPECT_EQ(v.CurrentFile(), a);
  EXPECT_EQ(v.Position(), 0);
  v.SetHistoryIndex(0);
  EXPECT_TRUE(v.CurrentFile().ends_with("\\b.htm"));
  EXPECT_EQ(v.Position(), middle);
  v.SetHistoryIndex(3);  // no such entry
  EXPECT_EQ(v.HistoryIndex(), 0);
  EXPECT_EQ(changes, 6);

  // A missing file changes nothing.
  v.FollowLink("missing.htm");
  EXPECT_EQ(v.HistoryCount(), 3);
  EXPECT_TRUE(v.CurrentFile().ends_with("\\b.htm"));
}

struct LocalLinkCase {
  std::string target;
  bool followed;
};

// Only pages inside the folder of the loaded file are followed; the rest is refused, also when
// the file it names is there to be read.
TEST(HtmlViewer, FollowsLocalLinksOnlyToPagesInsideTheHelpFolder) {
  TempFolder folder;
  const std::string help = folder.Write("help.htm", "<p>Help</p>");
  const std::string page = folder.Write("page.htm", "<p>A page</p>");
  folder.Write("x.bat", "<p>echo ran</p>");
  folder.Write("x.exe", "<p>not a page</p>");
  const std::string outside = folder.Write("..\\gyrandel-outside.htm", "<p>Outside</p>");
  auto url = [](std::string path) {
    for (char& c : path) c = c == '\\' ? '/' : c;
    return "file:///" + path;
  };
  const LocalLinkCase cases[] = {
      {"page.htm", true},
      {url(page), true},
      {"x.bat", false},
      {"x.exe", false},
      {"..\\gyrandel-outside.htm", false},
      {"../gyrandel-outside.htm", false},
      {url(outside), false},
      {page, false},  // an absolute path, though inside
      {"\\\\server\\share\\page.htm", false},
      {"http://..\\x.exe", false},
      {"HTTP://example.com/", false},
  };
  ViewerHost host;
  HtmlViewer& v = host.viewer;
  for (const auto& c : cases) {
    ASSERT_TRUE(v.LoadFromFile(help));
    const int count = v.HistoryCount();
    v.FollowLink(c.target);
    EXPECT_EQ(v.CurrentFile(), c.followed ? page : help) << c.target;
    EXPECT_EQ(v.HistoryCount(), count + (c.followed ? 1 : 0)) << c.target;
  }
  // A document loaded from a text has no folder to lead into.
  v.LoadFromString("<p>text</p>");
  v.FollowLink("page.htm");
  EXPECT_EQ(v.CurrentFile(), "");
}

// Captures the viewer's client area as the screen shows it.
std::vector<COLORREF> Row(HWND window, int y, int left, int right) {
  InvalidateRect(window, nullptr, FALSE);
  UpdateWindow(window);
  HDC dc = GetDC(window);
  std::vector<COLORREF> row;
  for (int x = left; x < right; ++x) row.push_back(GetPixel(dc, x, y));
  ReleaseDC(window, dc);
  return row;
}

int Inked(const std::vector<COLORREF>& row) {
  return static_cast<int>(std::count_if(row.begin(), row.end(),
                                        [](COLORREF c) { return c != GetSysColor(COLOR_WINDOW); }));
}

LRESULT DialogCode(HWND window, UINT key) {
  MSG message{window, WM_KEYDOWN, key, 0, 0, {}};
  return SendMessageA(window, WM_GETDLGCODE, key, reinterpret_cast<LPARAM>(&message));
}

void SetShift(bool down) {
  BYTE keys[256];
  GetKeyboardState(keys);
  keys[VK_SHIFT] = down ? 0x80 : 0;
  SetKeyboardState(keys);
}

TEST(HtmlViewer, TabMovesAFocusRectangleThroughTheLinksAndEnterFollowsIt) {
  TempFolder folder;
  const std::string help = folder.Write(
      "help.htm", "<p><a href=\"#end\">to the end</a> <a href=\"\"></a><a href=\"page.htm\">page</a></p>" +
                      LongPage(60) + "<p id=\"end\"><a href=\"page.htm#x\">last</a></p>");
  const std::string page = folder.Write("page.htm", "<p>A page</p>");
  ViewerHost host;
  HtmlViewer& v = host.viewer;
  HWND w = v.Handle();
  ASSERT_TRUE(v.LoadFromFile(help));
  SetForegroundWindow(host.Handle());
  SetFocus(w);
  ASSERT_EQ(GetFocus(), w);
  EXPECT_EQ(v.FocusedLink(), -1);
  const html::Rect first = html::LinkFocusRects(v.Display(), 0).at(0);
  // The focus rectangle's top edge lies one pixel above the link's text.
  auto edge = [&] { return Inked(Row(w, first.top - 1 - v.Position(), first.left + 1, first.right - 1)); };
  EXPECT_EQ(edge(), 0);

  // Tab stays in the viewer while a link follows; the link without text is passed over.
  EXPECT_TRUE(DialogCode(w, VK_TAB) & DLGC_WANTTAB);
  SendMessageA(w, WM_KEYDOWN, VK_TAB, 0);
  EXPECT_EQ(v.FocusedLink(), 0);
  EXPECT_GT(edge(), 0) << "no focus rectangle";
  SendMessageA(w, WM_KEYDOWN, VK_TAB, 0);
  EXPECT_EQ(v.FocusedLink(), 2);
  EXPECT_EQ(v.Position(), 0);
  EXPECT_EQ(edge(), 0) << "the rectangle stayed on the first link";

  // The last link is far below: the viewer scrolls to show it.
  SendMessageA(w, WM_KEYDOWN, VK_TAB, 0);
  EXPECT_EQ(v.FocusedLink(), 3);
  const html::Rect last = html::LinkFocusRects(v.Display(), 3).at(0);
  EXPECT_GT(v.Position(), 0);
  EXPECT_GE(last.top, v.Position());
  EXPECT_LE(last.bottom, v.Position() + ClientHeight(w));
  // Past the last link Tab leaves the viewer; Shift+Tab would not.
  EXPECT_FALSE(DialogCode(w, VK_TAB) & DLGC_WANTTAB);
  SetShift(true);
  EXPECT_TRUE(DialogCode(w, VK_TAB) & DLGC_WANTTAB);
  SendMessageA(w, WM_KEYDOWN, VK_TAB, 0);
  SendMessageA(w, WM_KEYDOWN, VK_TAB, 0);
  SetShift(false);
  EXPECT_EQ(v.FocusedLink(), 0);
  EXPECT_EQ(v.Position(), first.top - 1 < 0 ? 0 : first.top - 1);

  // Without the keyboard focus, no rectangle.
  SetFocus(nullptr);
  EXPECT_EQ(edge(), 0) << "a focus rectangle without the focus";
  SetFocus(w);
  EXPECT_GT(edge(), 0);

  // Enter follows the focused link: to the anchor, where Tab then goes on (to the link there,
  // not back to the next one at the top); Shift+Tab from there goes to the link before it.
  const int count = v.HistoryCount();
  SendMessageA(w, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(v.HistoryCount(), count + 1);
  const int end = std::min(*v.Display().AnchorY(u"end"), v.Display().height - ClientHeight(w));
  EXPECT_EQ(v.Position(), end);
  EXPECT_EQ(v.FocusedLink(), -1);
  SendMessageA(w, WM_KEYDOWN, VK_TAB, 0);
  EXPECT_EQ(v.FocusedLink(), 3);
  EXPECT_EQ(v.Position(), end);
  v.FollowLink("#end");
  SetShift(true);
  SendMessageA(w, WM_KEYDOWN, VK_TAB, 0);
  SetShift(false);
  ASSERT_EQ(v.FocusedLink(), 2);
  SendMessageA(w, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(v.CurrentFile(), page);
  EXPECT_EQ(v.FocusedLink(), -1) << "a new page starts without a focused link";
  // Enter with no focused link does nothing.
  SendMessageA(w, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(v.CurrentFile(), page);
}

TEST(HtmlViewer, HandledLinksAreNotFollowed) {
  ViewerHost host;
  HtmlViewer& v = host.viewer;
  v.LoadFromString("<p><a href=\"http://example.com/\">web</a> <a href=\"#x\">x</a></p><p id=x>x");
  std::vector<std::string> seen;
  v.onHotSpotClick = [&](const std::string& src, bool& handled) {
    seen.push_back(src);
    handled = src.starts_with("http");
  };
  Click(v.Handle(), LinkCentre(v, 0));
  Click(v.Handle(), LinkCentre(v, 1));
  EXPECT_EQ(seen, (std::vector<std::string>{"http://example.com/", "#x"}));
  EXPECT_EQ(v.HistoryCount(), 2);  // only the anchor was followed
}

TEST(HtmlViewer, HandCursorOverLinks) {
  ViewerHost host;
  HtmlViewer& v = host.viewer;
  v.LoadFromString("<p>plain text here <a href=\"x.htm\">a link</a></p>");
  auto cursorAt = [&](POINT p) {
    ClientToScreen(v.Handle(), &p);
    SetCursorPos(p.x, p.y);
    // Under X the pointer moves once the server has it, and a late event of an earlier move can
    // still put it back: the viewer reads GetCursorPos, so wait until it has settled there.
    for (int i = 0, settled = 0; i < 500 && settled < 5; ++i) {
      POINT now{};
      GetCursorPos(&now);
      settled = now.x == p.x && now.y == p.y ? settled + 1 : 0;
      if (now.x != p.x || now.y != p.y) SetCursorPos(p.x, p.y);
      Sleep(10);
    }
    SendMessageA(v.Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(v.Handle()),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return GetCursor();
  };
  EXPECT_EQ(cursorAt(LinkCentre(v, 0)), LoadCursorA(nullptr, IDC_HAND));
  EXPECT_EQ(cursorAt(POINT{8, 8}), LoadCursorA(nullptr, IDC_ARROW));
}

TEST(HtmlViewer, DragSelectsAndCtrlCCopies) {
  ViewerHost host;
  HtmlViewer& v = host.viewer;
  v.LoadFromString("<p>First line</p><p>Second line</p>");
  const auto& runs = v.Display().runs;
  ASSERT_EQ(runs.size(), 2u);
  HWND w = v.Handle();
  SendMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(runs[0].x, runs[0].y + 2));
  SendMessageA(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(runs[1].x + runs[1].width + 5, runs[1].y + 2));
  SendMessageA(w, WM_LBUTTONUP, 0, MAKELPARAM(runs[1].x + runs[1].width + 5, runs[1].y + 2));
  EXPECT_EQ(v.SelectedText(), u"First line\r\nSecond line");

  BYTE keys[256];
  GetKeyboardState(keys);
  keys[VK_CONTROL] = 0x80;
  SetKeyboardState(keys);
  SendMessageA(w, WM_KEYDOWN, 'C', 0);
  keys[VK_CONTROL] = 0;
  SetKeyboardState(keys);

  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  std::u16string copied;
  if (data) {
    copied = static_cast<const char16_t*>(GlobalLock(data));
    GlobalUnlock(data);
  }
  CloseClipboard();
  EXPECT_EQ(copied, u"First line\r\nSecond line");
}

TEST(HtmlViewer, CodePageTextAndReferencesBeyondIt) {
  ViewerHost host;
  host.viewer.LoadFromString("<p>caf\xE9 &#x263A; &euro;</p>");
  ASSERT_EQ(host.viewer.Display().runs.size(), 1u);
  // Wine's prefix uses code page 1252.
  EXPECT_EQ(host.viewer.Display().runs[0].text, u"caf\u00E9 \u263A \u20AC");
}

// The help file and its pages as the system names them: in a folder the code page cannot name,
// read as UTF-8 by their mark or their meta element, in the code page otherwise.
TEST(HtmlViewer, PagesInAFolderBeyondTheCodePageAndTheirCharsets) {
  TempFolder folder("Pr\xC3\xBC" "fung \xE7\x9B\xA3\xE8\xA6\x96 ");
  const std::string marked = "\xE7\x9B\xA3\xE8\xA6\x96.htm";
  const std::string help = folder.Write(
      "Gyrandel.htm", "\xEF\xBB\xBF<title>\xE7\x9B\xA3\xE8\xA6\x96</title><p><a href=\"" + marked +
                          "\">x</a></p>");
  folder.Write(marked, "<meta charset=\"utf-8\"><p>\xC3\x9C" "ber \xE2\x9C\x93</p>");
  folder.Write("plain.htm", "<p>caf\xE9 \xC3\xA9</p>");
  ViewerHost host;
  HtmlViewer& v = host.viewer;
  ASSERT_TRUE(v.LoadFromFile(help));
  EXPECT_EQ(v.Title(), u"\u76E3\u8996");

  v.FollowLink(marked);
  EXPECT_EQ(v.CurrentFile(), help.substr(0, help.size() - std::string("Gyrandel.htm").size()) + marked);
  ASSERT_EQ(v.Display().runs.size(), 1u);
  EXPECT_EQ(v.Display().runs[0].text, u"\u00DCber \u2713");

  // Neither mark nor meta: the code page, even for bytes that would be UTF-8.
  v.FollowLink("plain.htm");
  ASSERT_EQ(v.Display().runs.size(), 1u);
  EXPECT_EQ(v.Display().runs[0].text, u"caf\u00E9 \u00C3\u00A9");
}

TEST(BuildLabel, FallsBackWithoutAVersionResource) {
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  EXPECT_EQ(BuildLabelText(path), "Build 1.24.08.N");  // this test program has no resources
  EXPECT_EQ(BuildLabelText("C:\\no\\such\\file.exe"), "Build 1.24.08.N");
}

}  // namespace
}  // namespace gyrandel::ui::testing
