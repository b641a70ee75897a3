#include "ui/html_viewer.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "html/links.h"
#include "html/text.h"
#include "toolkit/wide_text.h"
#include "toolkit/dpi.h"
#include "toolkit/handles.h"
#include "platform/whole_file.h"

namespace gyrandel::ui {

namespace {

const wchar_t* Wide(std::u16string_view text) { return reinterpret_cast<const wchar_t*>(text.data()); }

COLORREF ToColorRef(html::Color color) {
  return RGB((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF);
}

// Link targets and anchors travel as UTF-8, as every text of the program.
std::u16string FromUtf8(std::string_view text) {
  return html::DecodeBytes(text, html::Charset::Utf8, SystemCodePage());
}

// Wheel and arrow steps in lines of the default font.
constexpr int kArrowLines = 1;

#ifndef WM_DPICHANGED_AFTERPARENT
constexpr UINT WM_DPICHANGED_AFTERPARENT = 0x02E3;
#endif

}  // namespace

const html::CodePage& SystemCodePage() {
  static const html::CodePage page = [] {
    html::CodePage p = html::Windows1252();
    for (int b = 0; b < 256; ++b) {
      const char byte = static_cast<char>(b);
      wchar_t unit = 0;
      if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, &byte, 1, &unit, 1) == 1) {
        p.units[static_cast<size_t>(b)] = static_cast<char16_t>(unit);
      }
    }
    return p;
  }();
  return page;
}

// --- measuring ---------------------------------------------------------------------------------

GdiTextMeasurer::GdiTextMeasurer(int dpi) : dpi_(dpi), dc_(CreateCompatibleDC(nullptr)) {}

GdiTextMeasurer::CachedFont& GdiTextMeasurer::Find(const html::FontKey& font,
                                                   std::u16string_view face) {
  auto key = std::make_tuple(std::u16string(face), font.points, font.flags);
  auto found = fonts_.find(key);
  if (found != fonts_.end()) return found->second;
  LOGFONTW lf{};
  lf.lfHeight = -MulDiv(font.points, dpi_, 72);
  lf.lfWeight = (font.flags & html::kBold) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = (font.flags & html::kItalic) ? TRUE : FALSE;
  lf.lfUnderline = (font.flags & html::kUnderline) ? TRUE : FALSE;
  lf.lfStrikeOut = (font.flags & html::kStrike) ? TRUE : FALSE;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = DEFAULT_QUALITY;
  const size_t n = std::min(face.size(), static_cast<size_t>(LF_FACESIZE - 1));
  std::copy_n(face.data(), n, reinterpret_cast<char16_t*>(lf.lfFaceName));
  CachedFont cached;
  cached.font.reset(CreateFontIndirectW(&lf));
  return fonts_.emplace(std::move(key), std::move(cached)).first->second;
}

HFONT GdiTextMeasurer::Font(const html::FontKey& font, std::u16string_view face) {
  return Find(font, face).font.get();
}

void GdiTextMeasurer::Select(HFONT font) {
  if (font == selected_) return;
  if (!restoreFont_) {
    restoreFont_.emplace(dc_.get(), font);
  } else {
    SelectObject(dc_.get(), font);
  }
  selected_ = font;
}

int GdiTextMeasurer::Advance(CachedFont& cached, std::u16string_view text, size_t i, size_t& n) {
  const char16_t unit = text[i];
  n = 1;
  if (unit < 256) {
    if (!cached.latin) {
      Select(cached.font.get());
      std::array<int, 256> widths{};
      if (!GetCharWidth32W(dc_.get(), 0, 255, widths.data())) widths.fill(0);
      cached.latin = widths;
    }
    return (*cached.latin)[unit];
  }
  char32_t character = unit;
  if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
      text[i + 1] <= 0xDFFF) {
    character = 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00);
    n = 2;
  }
  auto [it, added] = cached.others.try_emplace(character, 0);
  if (added) {
    Select(cached.font.get());
    SIZE size{};
    GetTextExtentPoint32W(dc_.get(), Wide(text.substr(i, n)), static_cast<int>(n), &size);
    it->second = size.cx;
  }
  return it->second;
}

void GdiTextMeasurer::Advances(const html::FontKey& font, std::u16string_view face,
                               std::u16string_view text, std::vector<INT>& advances) {
  CachedFont& cached = Find(font, face);
  advances.assign(text.size(), 0);
  for (size_t i = 0, n = 1; i < text.size(); i += n) advances[i] = Advance(cached, text, i, n);
}

html::FontMetrics GdiTextMeasurer::Metrics(const html::FontKey& font, std::u16string_view face) {
  CachedFont& cached = Find(font, face);
  if (!cached.metrics) {
    Select(cached.font.get());
    TEXTMETRICW tm{};
    GetTextMetricsW(dc_.get(), &tm);
    cached.metrics = html::FontMetrics{tm.tmHeight + tm.tmExternalLeading,
                                       tm.tmAscent + tm.tmExternalLeading};
  }
  return *cached.metrics;
}

int GdiTextMeasurer::Width(const html::FontKey& font, std::u16string_view face,
                           std::u16string_view text) {
  CachedFont& cached = Find(font, face);
  int sum = 0;
  for (size_t i = 0, n = 1; i < text.size(); i += n) sum += Advance(cached, text, i, n);
  return sum;
}

size_t GdiTextMeasurer::Fit(const html::FontKey& font, std::u16string_view face,
                            std::u16string_view text, int maxWidth) {
  CachedFont& cached = Find(font, face);
  int sum = 0;
  size_t i = 0;
  while (i < text.size()) {
    size_t n = 1;
    const int advance = Advance(cached, text, i, n);
    if (sum + advance > maxWidth) break;
    sum += advance;
    i += n;
  }
  return i;
}

// --- the control -------------------------------------------------------------------------------

HtmlViewer::~HtmlViewer() { DestroyWindowHandle(); }

void HtmlViewer::Create(HWND parent) {
  RegisterWindowClass({.name = kClassName,
                       .style = CS_DBLCLKS,
                       .cursor = LoadCursorA(nullptr, IDC_ARROW),
                       .background = nullptr});
  CreateWindowHandle({.className = kClassName,
                      .style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP,
                      .exStyle = WS_EX_CLIENTEDGE,
                      .x = 0,
                      .y = 0,
                      .width = 0,
                      .height = 0,
                      .parent = parent});
  dpi_ = toolkit::DpiForWindow(Handle());
  measurer_ = std::make_unique<GdiTextMeasurer>(dpi_);
  UpdateScrollBar();
}

std::optional<std::string> HtmlViewer::ReadFile(const std::string& file) const {
  // The engine reads no more than its limit: neither do we.
  return platform::ReadFileBytes(file, html::kMaxInputBytes);
}

bool HtmlViewer::LoadFromFile(const std::string& file) {
  auto page = ReadFile(file);
  if (!page) return false;
  const int left = position_;
  file_ = file;
  linkFolder_ = file.substr(0, file.find_last_of("\\/") + 1);
  ShowDocument(*page);
  history_.Visit({file, "", 0}, left);
  if (onHistoryChange) onHistoryChange();
  return true;
}

void HtmlViewer::LoadFromString(const std::string& text) {
  const int left = position_;
  file_.clear();
  ShowDocument(text);
  history_.Visit({"", text, 0}, left);
  if (onHistoryChange) onHistoryChange();
}

void HtmlViewer::ShowDocument(const std::string& page) {
  document_ = html::Parse(page, SystemCodePage());
  selectionAnchor_.reset();
  selectionCaret_.reset();
  focusedLink_ = -1;
  tabFrom_.reset();
  position_ = 0;
  layoutWidth_ = -1;
  Relayout();
}

void HtmlViewer::Relayout() {
  if (!Handle() || !measurer_) return;
  RECT client{};
  GetClientRect(Handle(), &client);
  const int width = client.right - client.left;
  if (width == layoutWidth_) return;
  layoutWidth_ = width;
  html::LayoutOptions options;
  options.width = width;
  options.marginWidth = toolkit::ScaleForDpi(4, dpi_);
  options.marginHeight = toolkit::ScaleForDpi(2, dpi_);
  display_ = html::Layout(document_, *measurer_, options);
  // Positions in the old layout mean nothing in the new one; links keep their numbers.
  selectionAnchor_.reset();
  selectionCaret_.reset();
  if (focusedLink_ >= static_cast<int>(display_.links.size())) focusedLink_ = -1;
  tabFrom_.reset();
  position_ = std::clamp(position_, 0, MaxPosition());
  UpdateScrollBar();
  InvalidateRect(Handle(), nullptr, FALSE);
}

int HtmlViewer::ClientHeight() const {
  RECT client{};
  GetClientRect(Handle(), &client);
  return client.bottom - client.top;
}

int HtmlViewer::MaxPosition() const { return std::max(display_.height - ClientHeight(), 0); }

int HtmlViewer::LineStep() const {
  return measurer_ ? measurer_->Metrics(html::FontKey{}, display_.Face(html::kDefaultFace)).height : 15;
}

void HtmlViewer::UpdateScrollBar() {
  if (!Handle()) return;
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  si.nMin = 0;
  si.nMax = std::max(display_.height - 1, 0);
  si.nPage = static_cast<UINT>(std::max(ClientHeight(), 0));
  si.nPos = position_;
  SetScrollInfo(Handle(), SB_VERT, &si, TRUE);
}

void HtmlViewer::SetPosition(int position) {
  position = std::clamp(position, 0, MaxPosition());
  history_.SetScroll(position);
  if (position == position_) return;
  position_ = position;
  UpdateScrollBar();
  InvalidateRect(Handle(), nullptr, FALSE);
}

void HtmlViewer::SetHistoryIndex(int index) {
  if (!history_.SetIndex(index, position_)) return;
  const html::HistoryEntry entry = *history_.Current();
  if (!entry.file.empty()) {
    // A file that vanished since shows as empty rather than as the previous page.
    file_ = entry.file;
    ShowDocument(ReadFile(entry.file).value_or(std::string()));
  } else {
    file_.clear();
    ShowDocument(entry.text);
  }
  SetPosition(entry.scroll);
  if (onHistoryChange) onHistoryChange();
}

bool HtmlViewer::ScrollToAnchor(const std::string& anchor) {
  auto y = display_.AnchorY(FromUtf8(anchor));
  if (!y) return false;
  SetPosition(*y);
  StartTabAt(*y);
  return true;
}

// As in a browser, Tab then goes on from where the reader jumped to, not from the link used.
void HtmlViewer::StartTabAt(int y) {
  focusedLink_ = -1;
  tabFrom_ = y;
  InvalidateRect(Handle(), nullptr, FALSE);
}

void HtmlViewer::FollowLink(const std::string& src) {
  bool handled = false;
  if (onHotSpotClick) onHotSpotClick(src, handled);
  if (handled) return;
  // Refused before any file is touched: a share would be reached from this thread.
  const std::optional<html::LocalLink> resolved = html::ResolveLocalLink(linkFolder_, file_, src);
  if (!resolved) {
    Refuse();
    return;
  }
  const html::LocalLink& link = *resolved;
  if (link.file.empty()) {
    if (link.anchor.empty()) return;
    // Within the document: a history entry of its own, so that Back returns to where the
    // reader was.
    const auto y = display_.AnchorY(FromUtf8(link.anchor));
    if (!y) return;
    if (const html::HistoryEntry* current = history_.Current()) {
      html::HistoryEntry entry = *current;
      history_.Visit(std::move(entry), position_);
    }
    SetPosition(*y);
    StartTabAt(*y);
    if (onHistoryChange) onHistoryChange();
    return;
  }
  auto page = ReadFile(link.file);
  if (!page) {
    Refuse();
    return;
  }
  const int left = position_;
  file_ = link.file;
  ShowDocument(*page);
  history_.Visit({link.file, "", 0}, left);
  if (!link.anchor.empty()) ScrollToAnchor(link.anchor);
  if (onHistoryChange) onHistoryChange();
}

void HtmlViewer::Refuse() const { MessageBeep(MB_ICONWARNING); }

std::u16string HtmlViewer::SelectedText() const {
  if (!selectionAnchor_ || !selectionCaret_) return {};
  return html::SelectedText(display_, *selectionAnchor_, *selectionCaret_);
}

void HtmlViewer::SelectAll() {
  if (display_.runs.empty()) return;
  selectionAnchor_ = html::TextPosition{0, 0};
  selectionCaret_ = html::TextPosition{static_cast<int>(display_.runs.size()) - 1,
                                       static_cast<int>(display_.runs.back().text.size())};
  InvalidateRect(Handle(), nullptr, FALSE);
}

void HtmlViewer::CopySelection() const {
  const std::u16string text = SelectedText();
  if (text.empty() || !OpenClipboard(Handle())) return;
  EmptyClipboard();
  const size_t bytes = (text.size() + 1) * sizeof(char16_t);
  // The clipboard owns the memory once SetClipboardData succeeds.
  if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
    if (void* p = GlobalLock(memory)) {
      std::copy_n(text.c_str(), text.size() + 1, static_cast<char16_t*>(p));
      GlobalUnlock(memory);
      if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
    } else {
      GlobalFree(memory);
    }
  }
  CloseClipboard();
}

// --- painting ----------------------------------------------------------------------------------

void HtmlViewer::PaintRun(HDC dc, const html::TextRun& run, int top, COLORREF color) {
  const std::u16string_view face = display_.Face(run.font.face);
  SelectObject(dc, measurer_->Font(run.font, face));
  SetTextColor(dc, color);
  // Every character where the layout measured it.
  measurer_->Advances(run.font, face, run.text, advances_);
  ExtTextOutW(dc, run.x, run.y - top, 0, nullptr, Wide(run.text), static_cast<UINT>(run.text.size()),
              advances_.data());
}

void HtmlViewer::Paint(HDC dc, const RECT& client) {
  const COLORREF background =
      display_.background ? ToColorRef(*display_.background) : GetSysColor(COLOR_WINDOW);
  {
    toolkit::unique_hbrush brush(CreateSolidBrush(background));
    FillRect(dc, &client, brush.get());
  }
  const int top = position_;
  const int bottom = top + (client.bottom - client.top);
  auto visible = [&](int y0, int y1) { return y1 > top && y0 < bottom; };
  auto onScreen = [&](const html::Rect& r) { return RECT{r.left, r.top - top, r.right, r.bottom - top}; };

  for (const html::Rule& rule : display_.rules) {
    if (!visible(rule.rect.top, rule.rect.bottom)) continue;
    RECT r = onScreen(rule.rect);
    switch (rule.kind) {
      case html::Rule::Kind::Fill: {
        toolkit::unique_hbrush brush(CreateSolidBrush(ToColorRef(rule.color)));
        FillRect(dc, &r, brush.get());
        break;
      }
      case html::Rule::Kind::Etched:
        // The classic sunken rule: shadow above and left, highlight below and right.
        DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT);
        break;
      case html::Rule::Kind::Frame:
        FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
        break;
    }
  }

  const COLORREF defaultText = GetSysColor(COLOR_WINDOWTEXT);
  SetBkMode(dc, TRANSPARENT);
  SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
  HGDIOBJ originalFont = GetCurrentObject(dc, OBJ_FONT);
  for (const html::TextRun& run : display_.runs) {
    if (!visible(run.lineTop, run.lineBottom)) continue;
    PaintRun(dc, run, top, run.color == html::kDefaultColor ? defaultText : ToColorRef(run.color));
  }

  if (selectionAnchor_ && selectionCaret_ && *selectionAnchor_ != *selectionCaret_) {
    html::TextPosition a = std::min(*selectionAnchor_, *selectionCaret_);
    html::TextPosition b = std::max(*selectionAnchor_, *selectionCaret_);
    const COLORREF highlightText = GetSysColor(COLOR_HIGHLIGHTTEXT);
    for (int i = a.run; i <= b.run && i < static_cast<int>(display_.runs.size()); ++i) {
      const html::TextRun& run = display_.runs[static_cast<size_t>(i)];
      if (!visible(run.lineTop, run.lineBottom)) continue;
      html::TextPosition from = i == a.run ? a : html::TextPosition{i, 0};
      html::TextPosition to = i == b.run ? b : html::TextPosition{i, static_cast<int>(run.text.size())};
      for (const html::Rect& rect : html::SelectionRects(display_, *measurer_, from, to)) {
        RECT r = onScreen(rect);
        FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
        const int saved = SaveDC(dc);
        IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
        PaintRun(dc, run, top, highlightText);
        RestoreDC(dc, saved);
      }
    }
  }
  SelectObject(dc, originalFont);

  if (focusedLink_ >= 0 && GetFocus() == Handle()) {
    SetTextColor(dc, defaultText);
    SetBkColor(dc, background);
    for (const html::Rect& rect : html::LinkFocusRects(display_, focusedLink_)) {
      if (!visible(rect.top, rect.bottom)) continue;
      RECT r = onScreen(rect);
      InflateRect(&r, 1, 1);
      DrawFocusRect(dc, &r);
    }
  }
}

void HtmlViewer::OnPaint() {
  toolkit::PaintDc paint(Handle());
  RECT client{};
  GetClientRect(Handle(), &client);
  const SIZE size{client.right, client.bottom};
  if (size.cx <= 0 || size.cy <= 0) return;
  unique_memory_dc memory(CreateCompatibleDC(paint.Dc()));
  if (!backBuffer_ || backBufferSize_.cx != size.cx || backBufferSize_.cy != size.cy) {
    backBuffer_.reset(CreateCompatibleBitmap(paint.Dc(), size.cx, size.cy));
    backBufferSize_ = size;
  }
  if (!memory || !backBuffer_) {
    Paint(paint.Dc(), client);
    return;
  }
  {
    toolkit::SelectObjectGuard select(memory.get(), backBuffer_.get());
    Paint(memory.get(), client);
    const RECT& dirty = paint.Dirty();
    BitBlt(paint.Dc(), dirty.left, dirty.top, dirty.right - dirty.left, dirty.bottom - dirty.top,
           memory.get(), dirty.left, dirty.top, SRCCOPY);
  }
}

// --- input -------------------------------------------------------------------------------------

void HtmlViewer::OnSize() {
  Relayout();
  position_ = std::clamp(position_, 0, MaxPosition());
  UpdateScrollBar();
  InvalidateRect(Handle(), nullptr, FALSE);
}

void HtmlViewer::OnVScroll(WORD code) {
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  GetScrollInfo(Handle(), SB_VERT, &si);
  int position = position_;
  const int page = std::max(ClientHeight() - LineStep(), LineStep());
  switch (code) {
    case SB_LINEUP: position -= LineStep(); break;
    case SB_LINEDOWN: position += LineStep(); break;
    case SB_PAGEUP: position -= page; break;
    case SB_PAGEDOWN: position += page; break;
    case SB_TOP: position = 0; break;
    case SB_BOTTOM: position = MaxPosition(); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: position = si.nTrackPos; break;
    default: return;
  }
  SetPosition(position);
}

void HtmlViewer::OnMouseWheel(short delta) {
  UINT lines = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  if (lines == WHEEL_PAGESCROLL) lines = static_cast<UINT>(std::max(ClientHeight() / LineStep(), 1));
  wheelRemainder_ += delta;
  const int notches = wheelRemainder_ / WHEEL_DELTA;
  wheelRemainder_ -= notches * WHEEL_DELTA;
  SetPosition(position_ - notches * static_cast<int>(lines) * LineStep());
}

bool HtmlViewer::OnKeyDown(WPARAM key) {
  const bool control = GetKeyState(VK_CONTROL) < 0;
  const int page = std::max(ClientHeight() - LineStep(), LineStep());
  switch (key) {
    case VK_UP: SetPosition(position_ - kArrowLines * LineStep()); return true;
    case VK_DOWN: SetPosition(position_ + kArrowLines * LineStep()); return true;
    case VK_PRIOR: SetPosition(position_ - page); return true;
    case VK_NEXT: SetPosition(position_ + page); return true;
    case VK_HOME: SetPosition(0); return true;
    case VK_END: SetPosition(MaxPosition()); return true;
    case 'C':
    case VK_INSERT:
      if (!control) return false;
      CopySelection();
      return true;
    case 'A':
      if (!control) return false;
      SelectAll();
      return true;
    case VK_TAB:
      MoveLinkFocus(GetKeyState(VK_SHIFT) >= 0);
      return true;
    case VK_RETURN:
      if (focusedLink_ < 0) return false;
      FollowLink(html::ToUtf8(display_.links[static_cast<size_t>(focusedLink_)]));
      return true;
    default:
      return false;
  }
}

// Tab stays in the viewer while there is another link to go to, then moves on to the next
// control as usual.
LRESULT HtmlViewer::OnGetDlgCode(const MSG* message) const {
  LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
  if (message && message->message == WM_KEYDOWN && message->wParam == VK_TAB &&
      LinkAfterTab(GetKeyState(VK_SHIFT) >= 0) >= 0) {
    code |= DLGC_WANTTAB;
  }
  // Enter follows the focused link rather than pressing the window's default button.
  if (message && message->message == WM_KEYDOWN && message->wParam == VK_RETURN &&
      focusedLink_ >= 0) {
    code |= DLGC_WANTALLKEYS;
  }
  return code;
}

int HtmlViewer::LinkAfterTab(bool forward) const {
  if (focusedLink_ < 0 && tabFrom_) return html::FocusLinkFrom(display_, *tabFrom_, forward);
  return html::NextFocusLink(display_, focusedLink_, forward);
}

void HtmlViewer::MoveLinkFocus(bool forward) {
  focusedLink_ = LinkAfterTab(forward);
  tabFrom_.reset();
  if (focusedLink_ >= 0) {
    const std::vector<html::Rect> rects = html::LinkFocusRects(display_, focusedLink_);
    if (!rects.empty()) {
      SetPosition(html::PositionShowing(position_, ClientHeight(), rects.front().top - 1,
                                        rects.back().bottom + 1));
    }
  }
  InvalidateRect(Handle(), nullptr, FALSE);
}

void HtmlViewer::OnLButtonDown(int x, int y) {
  SetFocus(Handle());
  SetCapture(Handle());
  pressPoint_ = {x, y};
  pressedLink_ = display_.LinkAt(x, y + position_);
  selecting_ = true;
  selectionAnchor_ = html::HitText(display_, *measurer_, x, y + position_);
  selectionCaret_ = selectionAnchor_;
  InvalidateRect(Handle(), nullptr, FALSE);
}

void HtmlViewer::OnMouseMove(int x, int y) {
  if (!selecting_ || GetCapture() != Handle()) return;
  // Dragging past the top or bottom edge scrolls.
  if (y < 0) SetPosition(position_ - LineStep());
  if (y > ClientHeight()) SetPosition(position_ + LineStep());
  selectionCaret_ = html::HitText(display_, *measurer_, x, y + position_);
  InvalidateRect(Handle(), nullptr, FALSE);
}

void HtmlViewer::OnLButtonUp(int x, int y) {
  if (!selecting_) return;
  selecting_ = false;
  ReleaseCapture();
  const int link = display_.LinkAt(x, y + position_);
  const bool dragged = std::abs(x - pressPoint_.x) > GetSystemMetrics(SM_CXDRAG) ||
                       std::abs(y - pressPoint_.y) > GetSystemMetrics(SM_CYDRAG);
  if (link >= 0 && link == pressedLink_ && !dragged) {
    selectionAnchor_.reset();
    selectionCaret_.reset();
    InvalidateRect(Handle(), nullptr, FALSE);
    FollowLink(html::ToUtf8(display_.links[static_cast<size_t>(link)]));
  }
  pressedLink_ = -1;
}

bool HtmlViewer::OnSetCursor() {
  POINT p{};
  GetCursorPos(&p);
  ScreenToClient(Handle(), &p);
  RECT client{};
  GetClientRect(Handle(), &client);
  if (!PtInRect(&client, p)) return false;
  const bool overLink = display_.LinkAt(p.x, p.y + position_) >= 0;
  SetCursor(LoadCursorA(nullptr, overLink ? IDC_HAND : IDC_ARROW));
  return true;
}

void HtmlViewer::OnDpiChanged() {
  const int dpi = toolkit::DpiForWindow(Handle());
  if (dpi == dpi_) return;
  dpi_ = dpi;
  measurer_ = std::make_unique<GdiTextMeasurer>(dpi_);
  layoutWidth_ = -1;
  Relayout();
}

LRESULT HtmlViewer::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // everything is painted from the back buffer
    case WM_SIZE:
      OnSize();
      return 0;
    case WM_VSCROLL:
      OnVScroll(LOWORD(wParam));
      return 0;
    case WM_MOUSEWHEEL:
      OnMouseWheel(static_cast<short>(HIWORD(wParam)));
      return 0;
    case WM_GETDLGCODE:
      return OnGetDlgCode(reinterpret_cast<const MSG*>(lParam));
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The focus rectangle shows only while the viewer has the focus.
      InvalidateRect(Handle(), nullptr, FALSE);
      break;
    case WM_KEYDOWN:
      if (OnKeyDown(wParam)) return 0;
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      OnLButtonDown(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      return 0;
    case WM_LBUTTONUP:
      OnLButtonUp(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      return 0;
    case WM_CAPTURECHANGED:
      selecting_ = false;
      return 0;
    case WM_SETCURSOR:
      if (LOWORD(lParam) == HTCLIENT && OnSetCursor()) return TRUE;
      break;
    case WM_DPICHANGED_AFTERPARENT:
      OnDpiChanged();
      return 0;
    default:
      break;
  }
  return DefaultProc(message, wParam, lParam);
}

}  // namespace gyrandel::ui
