#pragma once
// The result of layout: positioned text runs, rules and fills, links and anchors. The painter
// draws it as it stands; hit testing and selection read it. Coordinates are document pixels,
// y = 0 at the top of the document.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "html/style.h"

namespace gyrandel::html {

enum FontFlag : std::uint8_t { kBold = 1, kItalic = 2, kUnderline = 4, kStrike = 8 };

// Faces 0 and 1 are the viewer's default and preformatted faces; others index
// DisplayList::faces.
inline constexpr std::uint16_t kDefaultFace = 0;
inline constexpr std::uint16_t kMonoFace = 1;

struct FontKey {
  std::uint16_t face = kDefaultFace;
  std::uint16_t points = 9;
  std::uint8_t flags = 0;

  bool operator==(const FontKey&) const = default;
  std::uint32_t Packed() const {
    return static_cast<std::uint32_t>(face) << 20 | static_cast<std::uint32_t>(points) << 8 | flags;
  }
};

struct FontMetrics {
  int height = 0;  // line height
  int ascent = 0;
};

// How the layout learns text sizes; the Windows side answers with GDI, tests with whole numbers.
class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  virtual FontMetrics Metrics(const FontKey& font, std::u16string_view face) = 0;
  virtual int Width(const FontKey& font, std::u16string_view face, std::u16string_view text) = 0;
  // How many leading units of text fit in maxWidth.
  virtual size_t Fit(const FontKey& font, std::u16string_view face, std::u16string_view text,
                     int maxWidth);
};

// Text colour the host chooses (the system's window text).
inline constexpr Color kDefaultColor = 0xFF000000u;

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  bool operator==(const Rect&) const = default;
};

struct TextRun {
  int x = 0, y = 0, width = 0, height = 0, ascent = 0;
  int lineTop = 0, lineBottom = 0;
  int line = 0;  // runs of one line share it; lines count up in document order
  FontKey font;
  Color color = kDefaultColor;
  int link = -1;  // index into DisplayList::links
  std::u16string text;

  Rect Box() const { return {x, y, x + width, y + height}; }
};

struct Rule {
  enum class Kind : std::uint8_t { Etched, Frame, Fill };
  Kind kind = Kind::Etched;
  Rect rect;
  Color color = kDefaultColor;
};

struct Anchor {
  std::u16string name;
  int y = 0;
};

struct DisplayList {
  std::vector<TextRun> runs;
  std::vector<Rule> rules;  // fills first, then the others, in painting order
  std::vector<std::u16string> links;
  std::vector<Anchor> anchors;
  std::vector<std::u16string> faces;  // [0] default, [1] preformatted, then <font face>
  std::optional<Color> background;
  int width = 0;   // rightmost ink
  int height = 0;  // content height including the bottom margin

  std::u16string_view Face(std::uint16_t face) const {
    return face < faces.size() ? std::u16string_view(faces[face]) : std::u16string_view();
  }
  // The link under a point, -1 if none.
  int LinkAt(int x, int y) const;
  std::vector<Rect> LinkRects(int link) const;
  std::optional<int> AnchorY(std::u16string_view name) const;
};

// Keyboard focus on links (Tab and Shift+Tab), in the order of the links' text: the link after
// `current` going forward (current -1: before the first), or the one before it going backward
// (current -1: after the last). Links without text are passed over. -1 when there is none, so
// the focus leaves the viewer for the next control.
int NextFocusLink(const DisplayList& list, int current, bool forward);

// Where Tab starts after the reader jumped to document row y (an anchor): the first link whose
// text begins at or below y going forward, the last one above it going backward; -1 when there
// is none.
int FocusLinkFrom(const DisplayList& list, int y, bool forward);

// Around a link's text: one rectangle per line it is on, covering all its runs on that line.
std::vector<Rect> LinkFocusRects(const DisplayList& list, int link);

// The scroll position that shows document rows top..bottom in a view of viewHeight pixels,
// moving as little as possible from position; the top wins when they do not fit.
int PositionShowing(int position, int viewHeight, int top, int bottom);

// A place in the text: before unit `offset` of run `run`.
struct TextPosition {
  int run = 0;
  int offset = 0;
  auto operator<=>(const TextPosition&) const = default;
};

// The text position nearest to a point, or nullopt when there is no text at all.
std::optional<TextPosition> HitText(const DisplayList& list, TextMeasurer& measurer, int x, int y);

// The text between two positions (either order), lines separated by CR LF.
std::u16string SelectedText(const DisplayList& list, TextPosition a, TextPosition b);

// The rectangles that highlight the text between two positions.
std::vector<Rect> SelectionRects(const DisplayList& list, TextMeasurer& measurer, TextPosition a,
                                 TextPosition b);

}  // namespace gyrandel::html
