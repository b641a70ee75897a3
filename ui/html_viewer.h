#pragma once
// The help window's HTML viewer: a child control that lays a page out with the portable engine
// and paints its display list with GDI (double-buffered). It scrolls vertically (bar, wheel,
// arrows, Page Up/Down, Home/End), follows links (hand cursor; Tab and Shift+Tab move a focus
// rectangle through them and Enter follows the focused one), keeps a history of visited
// documents and lets the user select text and copy it with Ctrl+C. It only follows links to
// pages inside the folder of the file it was last loaded from (html/links.h); any other link
// beeps.

#include <windows.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "html/display_list.h"
#include "html/document.h"
#include "html/history.h"
#include "html/layout.h"
#include "toolkit/handles.h"
#include "toolkit/window.h"

namespace gyrandel::ui {

namespace detail {
inline void CloseMemoryDc(HDC dc) noexcept { DeleteDC(dc); }
}  // namespace detail
using unique_memory_dc = toolkit::unique_any<HDC, detail::CloseMemoryDc>;

// Measures with GDI fonts made on demand and kept per font key and face; the painter borrows
// the same fonts. A text's width is the sum of its characters' whole-pixel advances, read once
// per font and character, and the painter places every character at exactly those advances:
// GDI (and Wine more so) may lay a string out with fractional advances, which would let a long
// run drift away from where the layout put the run after it.
class GdiTextMeasurer final : public html::TextMeasurer {
 public:
  explicit GdiTextMeasurer(int dpi);
  GdiTextMeasurer(const GdiTextMeasurer&) = delete;
  GdiTextMeasurer& operator=(const GdiTextMeasurer&) = delete;

  html::FontMetrics Metrics(const html::FontKey& font, std::u16string_view face) override;
  int Width(const html::FontKey& font, std::u16string_view face, std::u16string_view text) override;
  size_t Fit(const html::FontKey& font, std::u16string_view face, std::u16string_view text,
             int maxWidth) override;

  // The font for a key (owned here).
  HFONT Font(const html::FontKey& font, std::u16string_view face);
  // The advance of every unit of text (a surrogate pair's whole advance on its first unit), as
  // ExtTextOutW takes them.
  void Advances(const html::FontKey& font, std::u16string_view face, std::u16string_view text,
                std::vector<INT>& advances);

 private:
  struct CachedFont {
    toolkit::unique_hfont font;
    std::optional<html::FontMetrics> metrics;
    std::optional<std::array<int, 256>> latin;  // units 0..255
    std::map<char32_t, int> others;
  };
  CachedFont& Find(const html::FontKey& font, std::u16string_view face);
  // The advance of the character at text[i]; n is set to the units it takes.
  int Advance(CachedFont& cached, std::u16string_view text, size_t i, size_t& n);
  void Select(HFONT font);

  int dpi_;
  unique_memory_dc dc_;
  std::map<std::tuple<std::u16string, std::uint16_t, std::uint8_t>, CachedFont> fonts_;
  HFONT selected_ = nullptr;
  // Declared last, so destroyed first: puts the DC's own font back before our fonts are deleted.
  std::optional<toolkit::SelectObjectGuard> restoreFont_;
};

class HtmlViewer final : public toolkit::Window {
 public:
  static constexpr const char* kClassName = "GyrandelHtmlViewer";

  HtmlViewer() = default;
  ~HtmlViewer() override;

  // Creates the control as a child of parent, placed later by the parent's layout.
  void Create(HWND parent);

  // Loads and shows a document; false (nothing changes) when the file cannot be read. The file's
  // folder becomes the one local links may lead into.
  bool LoadFromFile(const std::string& file);
  void LoadFromString(const std::string& text);

  // Scroll position: the document pixel shown at the top; 0 is the top.
  int Position() const { return position_; }
  void SetPosition(int position);

  int HistoryCount() const { return history_.Count(); }
  int HistoryIndex() const { return history_.Index(); }
  // Reloads the document at that history index and restores its scroll position; an index that
  // is not another entry changes nothing.
  void SetHistoryIndex(int index);

  // Runs whenever the history or its index changes.
  std::function<void()> onHistoryChange;
  // Runs before a link is followed; setting handled stops the viewer from following it.
  std::function<void(const std::string& src, bool& handled)> onHotSpotClick;

  // Follows a link as a click on it would.
  void FollowLink(const std::string& src);

  // The link that has the keyboard focus, -1 when none has.
  int FocusedLink() const { return focusedLink_; }

  const std::string& CurrentFile() const { return file_; }
  const html::DisplayList& Display() const { return display_; }
  std::u16string Title() const { return document_.title; }
  std::u16string SelectedText() const;
  void SelectAll();
  void CopySelection() const;

 protected:
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnPaint();
  void OnSize();
  void OnVScroll(WORD code);
  void OnMouseWheel(short delta);
  bool OnKeyDown(WPARAM key);
  LRESULT OnGetDlgCode(const MSG* message) const;
  void MoveLinkFocus(bool forward);
  int LinkAfterTab(bool forward) const;
  void StartTabAt(int y);
  void OnLButtonDown(int x, int y);
  void OnMouseMove(int x, int y);
  void OnLButtonUp(int x, int y);
  bool OnSetCursor();
  void OnDpiChanged();

  void ShowDocument(const std::string& page);
  void Relayout();
  void UpdateScrollBar();
  int ClientHeight() const;
  int MaxPosition() const;
  int LineStep() const;
  bool ScrollToAnchor(const std::string& anchor);
  std::optional<std::string> ReadFile(const std::string& file) const;
  void Paint(HDC dc, const RECT& client);
  void PaintRun(HDC dc, const html::TextRun& run, int top, COLORREF color);
  void Refuse() const;

  html::Document document_;
  html::DisplayList display_;
  html::History history_;
  std::string file_;
  std::string linkFolder_;  // local links lead only into this folder
  int position_ = 0;
  int layoutWidth_ = -1;
  int dpi_ = 96;
  std::unique_ptr<GdiTextMeasurer> measurer_;
  toolkit::unique_hbitmap backBuffer_;
  SIZE backBufferSize_{};
  // Selection: from anchor to caret, in text positions.
  std::optional<html::TextPosition> selectionAnchor_;
  std::optional<html::TextPosition> selectionCaret_;
  bool selecting_ = false;
  int pressedLink_ = -1;
  int focusedLink_ = -1;
  std::optional<int> tabFrom_;  // after a jump to an anchor: where Tab starts
  std::vector<INT> advances_;  // scratch for painting
  POINT pressPoint_{};
  int wheelRemainder_ = 0;
};

// The system ANSI code page as the engine's byte table.
const html::CodePage& SystemCodePage();

}  // namespace gyrandel::ui
