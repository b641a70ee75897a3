#include "html/layout.h"

#include <algorithm>
#include <climits>
#include <map>

namespace gyrandel::html {
namespace {

// Width that never wraps: used when measuring how wide content wants to be.
constexpr int kUnbounded = INT_MAX / 4;
constexpr int kMaxColumns = 256;
// A column never wants more than this, so that sums over a table's columns cannot overflow.
constexpr int kColumnLimit = kUnbounded / (kMaxColumns + 2);
constexpr int kMarkerGap = 6;

struct Computed {
  FontKey font;
  Color color = kDefaultColor;
  int link = -1;
  bool pre = false;
  Align align = Align::Left;
  int listDepth = 0;
};

// One block container's lines being built.
struct Flow {
  int left = 0;
  int right = 0;
  Align align = Align::Left;
  int y = 0;
  int pendingMargin = 0;
  bool atTop = true;  // nothing placed yet: a top margin here is dropped
  std::vector<std::u16string> pendingAnchors;
  // A list marker waiting for the first line of its item.
  std::optional<TextRun> marker;
  int markerRight = 0;
  // Measuring only: widest unbreakable piece and widest line, relative to origin.
  int origin = 0;
  int minWidth = 0;
  int maxWidth = 0;
};

struct Item {
  int x = 0;
  int width = 0;
  FontKey font;
  Color color = kDefaultColor;
  int link = -1;
  std::u16string text;
};

struct Segment {
  Computed style;
  std::u16string text;
  int width = 0;
};

struct CellBox {
  int node = -1;
  int min = 0;
  int max = 0;
};

struct TableMetrics {
  std::vector<std::vector<CellBox>> rows;
  std::vector<int> colMin, colMax;
  int border = 0, spacing = 2, padding = 1;
  int min = 0, max = 0;  // whole table, with borders and spacing
};

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }

class Layouter {
 public:
  Layouter(const Document& doc, TextMeasurer& measurer, const LayoutOptions& options,
           DisplayList& out)
      : doc_(doc), measurer_(measurer), options_(options), out_(out) {
    out_.faces = {options.defaultFace, options.monoFace};
    linkColor_ = options.linkColor;
  }

  void Run() {
    Computed style;
    style.font.points = static_cast<std::uint16_t>(std::clamp(options_.points, 1, 200));
    Flow flow;
    flow.left = options_.marginWidth;
    flow.right = std::max(options_.width - options_.marginWidth, flow.left + 1);
    flow.y = options_.marginHeight;
    flow_ = &flow;
    LayoutChildren(doc_.Root(), style);
    FinishFlow();
    out_.height = flow.y + options_.marginHeight;
    fills_.insert(fills_.end(), out_.rules.begin(), out_.rules.end());
    out_.rules = std::move(fills_);
  }

 private:
  // --- fonts ---------------------------------------------------------------------------------

  const FontMetrics& MetricsOf(const FontKey& font) {
    auto [it, added] = metrics_.try_emplace(font.Packed());
    if (added) it->second = measurer_.Metrics(font, out_.Face(font.face));
    return it->second;
  }

  int SpaceWidth(const FontKey& font) {
    auto [it, added] = spaces_.try_emplace(font.Packed(), 0);
    if (added) it->second = measurer_.Width(font, out_.Face(font.face), u" ");
    return it->second;
  }

  int Measure(const FontKey& font, std::u16string_view text) {
    return measurer_.Width(font, out_.Face(font.face), text);
  }

  std::uint16_t InternFace(std::u16string_view face) {
    size_t comma = face.find(u',');
    if (comma != std::u16string_view::npos) face = face.substr(0, comma);
    while (!face.empty() && IsSpace(face.front())) face.remove_prefix(1);
    while (!face.empty() && IsSpace(face.back())) face.remove_suffix(1);
    if (face.empty()) return kDefaultFace;
    for (size_t i = 2; i < out_.faces.size(); ++i) {
      if (out_.faces[i] == face) return static_cast<std::uint16_t>(i);
    }
    if (out_.faces.size() >= 1000) return kDefaultFace;
    out_.faces.emplace_back(face);
    return static_cast<std::uint16_t>(out_.faces.size() - 1);
  }

  // --- styles --------------------------------------------------------------------------------

  Computed StyleFor(const Node& node, Computed style) {
    const TagStyle& ts = StyleOf(node.tag);
    if (ts.points > 0) style.font.points = static_cast<std::uint16_t>(ts.points);
    if (ts.relativePoints != 0) {
      style.font.points = static_cast<std::uint16_t>(
          std::clamp(static_cast<int>(style.font.points) + ts.relativePoints, 4, 200));
    }
    if (ts.bold) style.font.flags |= kBold;
    if (ts.italic) style.font.flags |= kItalic;
    if (ts.underline) style.font.flags |= kUnderline;
    if (ts.strike) style.font.flags |= kStrike;
    if (ts.mono) style.font.face = kMonoFace;
    if (ts.pre) style.pre = true;
    if (ts.align != Align::Inherit) style.align = ts.align;
    if (const auto* align = node.Attribute("align")) {
      std::u16string a;
      for (char16_t c : *align) a.push_back(c >= u'A' && c <= u'Z' ? c + 32 : c);
      if (a == u"center" || a == u"middle") style.align = Align::Center;
      if (a == u"right") style.align = Align::Right;
      if (a == u"left") style.align = Align::Left;
    }
    switch (node.tag) {
      case Tag::Body:
        if (const auto* v = node.Attribute("bgcolor")) {
          if (auto c = ParseColor(*v); c && !out_.background) out_.background = c;
        }
        if (const auto* v = node.Attribute("text")) {
          if (auto c = ParseColor(*v)) style.color = *c;
        }
        if (const auto* v = node.Attribute("link")) {
          if (auto c = ParseColor(*v)) linkColor_ = *c;
        }
        break;
      case Tag::Font:
        if (const auto* v = node.Attribute("face")) style.font.face = InternFace(*v);
        if (const auto* v = node.Attribute("size")) {
          if (auto p = FontSizePoints(*v, options_.points)) {
            style.font.points = static_cast<std::uint16_t>(std::clamp(*p, 1, 200));
          }
        }
        if (const auto* v = node.Attribute("color")) {
          if (auto c = ParseColor(*v)) style.color = *c;
        }
        break;
      case Tag::A:
        if (const auto* href = node.Attribute("href"); href && measuring_ == 0) {
          style.link = static_cast<int>(out_.links.size());
          out_.links.push_back(*href);
        }
        if (node.Attribute("href")) {
          style.color = linkColor_;
          style.font.flags |= kUnderline;
        }
        break;
      default:
        break;
    }
    return style;
  }

  int MarginPixels(std::uint8_t quarters, const Computed& style) {
    return quarters == 0 ? 0 : (MetricsOf(style.font).height * quarters + 2) / 4;
  }

  void AddMargin(int pixels) { flow_->pendingMargin = std::max(flow_->pendingMargin, pixels); }

  // Moves y past the pending margin before something is placed.
  int PlaceTop() {
    if (!flow_->atTop) flow_->y += flow_->pendingMargin;
    flow_->pendingMargin = 0;
    flow_->atTop = false;
    return flow_->y;
  }

  void AddAnchor(const std::u16string& name) {
    if (measuring_ == 0 && !name.empty()) flow_->pendingAnchors.push_back(name);
  }

  void ResolveAnchors(int y) {
    for (auto& name : flow_->pendingAnchors) out_.anchors.push_back({std::move(name), y});
    flow_->pendingAnchors.clear();
  }

  // --- tree walk -----------------------------------------------------------------------------

  void LayoutChildren(const Node& node, const Computed& style) {
    for (int child : node.children) LayoutNode(doc_.nodes[child], style);
  }

  void LayoutNode(const Node& node, const Computed& parentStyle) {
    if (node.tag == Tag::Text) {
      AddText(node.text, parentStyle);
      return;
    }
    const TagStyle& ts = StyleOf(node.tag);
    if (ts.display == Display::None) return;
    // A block's anchors belong to its own first line, not to the text before it.
    if (ts.display != Display::Inline) EndInline();
    if (const auto* id = node.Attribute("id")) AddAnchor(*id);
    if (node.tag == Tag::A) {
      if (const auto* name = node.Attribute("name")) AddAnchor(*name);
    }
    Computed style = StyleFor(node, parentStyle);
    switch (node.tag) {
      case Tag::Br:
        CommitWord();
        FlushLine(true, style);
        return;
      case Tag::Hr:
        LayoutRule(node, style);
        return;
      case Tag::Img:
        if (const auto* alt = node.Attribute("alt")) AddText(*alt, style);
        return;
      default:
        break;
    }
    switch (ts.display) {
      case Display::Inline:
        LayoutChildren(node, style);
        return;
      case Display::Table:
        if (tableDepth_ < kMaxTableDepth) {
          LayoutTable(node, style);
          return;
        }
        [[fallthrough]];
      default:
        LayoutBlock(node, style, ts);
        return;
    }
  }

  void LayoutBlock(const Node& node, Computed style, const TagStyle& ts) {
    EndInline();
    // Lists inside lists take no vertical margins.
    bool nestedList = (node.tag == Tag::Ul || node.tag == Tag::Ol) && style.listDepth > 0;
    AddMargin(nestedList ? 0 : MarginPixels(ts.marginTopQuarters, style));
    int savedLeft = flow_->left;
    Align savedAlign = flow_->align;
    flow_->left = std::min(flow_->left + ts.indent, flow_->right - 1);
    flow_->align = style.align;
    if (node.tag == Tag::Ul || node.tag == Tag::Ol) {
      ++style.listDepth;
      int number = 1;
      if (const auto* start = node.Attribute("start")) number = ParseCount(*start, 1000000).value_or(1);
      for (int child : node.children) {
        const Node& c = doc_.nodes[child];
        if (c.tag == Tag::Li) {
          if (const auto* value = c.Attribute("value")) number = ParseCount(*value, 1000000).value_or(number);
          SetMarker(node.tag == Tag::Ol ? NumberMarker(number) : BulletMarker(style.listDepth), style);
          ++number;
        }
        LayoutNode(c, style);
      }
    } else {
      if (node.tag == Tag::Li && !flow_->marker) SetMarker(BulletMarker(std::max(style.listDepth, 1)), style);
      LayoutChildren(node, style);
    }
    EndInline();
    // An item that never got a line still shows its marker.
    if (node.tag == Tag::Li && flow_->marker) FlushLine(true, style);
    flow_->left = savedLeft;
    flow_->align = savedAlign;
    AddMargin(nestedList ? 0 : MarginPixels(ts.marginBottomQuarters, style));
  }

  static std::u16string BulletMarker(int depth) {
    static constexpr char16_t kBullets[3] = {0x2022, 0x25E6, 0x25AA};
    return std::u16string(1, kBullets[(depth - 1) % 3]);
  }

  static std::u16string NumberMarker(int n) {
    std::u16string s;
    for (char c : std::to_string(n)) s.push_back(static_cast<char16_t>(c));
    s.push_back(u'.');
    return s;
  }

  void SetMarker(std::u16string text, const Computed& style) {
    if (measuring_ > 0) return;
    TextRun run;
    run.font = style.font;
    run.font.flags &= static_cast<std::uint8_t>(~(kUnderline | kStrike));
    run.color = style.color;
    run.text = std::move(text);
    run.width = Measure(run.font, run.text);
    const FontMetrics& m = MetricsOf(run.font);
    run.height = m.height;
    run.ascent = m.ascent;
    flow_->marker = std::move(run);
    flow_->markerRight = flow_->left - kMarkerGap;
  }

  // Places a waiting marker beside a line (or block) whose top is lineTop.
  void PlaceMarker(int lineTop, int baseline, int lineBottom) {
    if (!flow_->marker) return;
    TextRun run = std::move(*flow_->marker);
    flow_->marker.reset();
    run.x = std::max(flow_->markerRight - run.width, 0);
    run.y = lineTop + baseline - run.ascent;
    run.lineTop = lineTop;
    run.lineBottom = lineBottom;
    run.line = line_;
    out_.runs.push_back(std::move(run));
  }

  void LayoutRule(const Node& node, const Computed& style) {
    EndInline();
    AddMargin(MarginPixels(StyleOf(Tag::Hr).marginTopQuarters, style) + 4);
    int avail = flow_->right - flow_->left;
    int width = avail;
    if (const auto* w = node.Attribute("width")) width = std::clamp(ParseLength(*w, avail).value_or(avail), 1, avail);
    int size = 2;
    if (const auto* s = node.Attribute("size")) size = std::clamp(ParseCount(*s, 100).value_or(2), 1, 100);
    if (measuring_ > 0) {
      flow_->minWidth = std::max(flow_->minWidth, flow_->left - flow_->origin + 1);
      return;
    }
    int top = PlaceTop();
    if (top > kUnbounded) return;
    Align align = style.align == Align::Left && !node.Attribute("align") ? Align::Center : style.align;
    int x = flow_->left;
    if (align == Align::Center) x += (avail - width) / 2;
    if (align == Align::Right) x += avail - width;
    ResolveAnchors(top);
    out_.rules.push_back({Rule::Kind::Etched, {x, top, x + width, top + size}, kDefaultColor});
    flow_->y = top + size;
    AddMargin(MarginPixels(StyleOf(Tag::Hr).marginBottomQuarters, style) + 4);
  }

  // --- inline text ---------------------------------------------------------------------------

  void AddText(std::u16string_view text, const Computed& style) {
    if (style.pre) {
      AddPreText(text, style);
      return;
    }
    for (char16_t c : text) {
      if (IsSpace(c)) {
        CommitWord();
        if (!line_items_.empty()) {
          spacePending_ = true;
          spaceStyle_ = style;
        }
        continue;
      }
      if (word_.empty() || !SameLook(word_.back().style, style)) word_.push_back({style, {}, 0});
      word_.back().text.push_back(c);
      // A huge word is cut into pieces a line can hold anyway.
      if (word_.back().text.size() >= 4096) CommitWord();
    }
  }

  void AddPreText(std::u16string_view text, const Computed& style) {
    CommitWord();
    std::u16string piece;
    auto emit = [&] {
      if (!piece.empty()) {
        // A preformatted line longer than anything measurable goes on the next line.
        if (lineX_ > kUnbounded) FlushLine(true, style);
        PlaceItem(style, piece, Measure(style.font, piece), false);
        column_ += static_cast<int>(piece.size());
        piece.clear();
      }
    };
    for (size_t i = 0; i < text.size(); ++i) {
      char16_t c = text[i];
      if (c == u'\r' || c == u'\n') {
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        emit();
        FlushLine(true, style);
        continue;
      }
      if (c == u'\t') {
        int spaces = 8 - (column_ + static_cast<int>(piece.size())) % 8;
        piece.append(static_cast<size_t>(spaces), u' ');
      } else {
        piece.push_back(c);
      }
      if (piece.size() >= 4096) emit();
    }
    emit();
    linePre_ = true;
  }

  static bool SameLook(const Computed& a, const Computed& b) {
    return a.font == b.font && a.color == b.color && a.link == b.link;
  }

  int LineWidth() const { return flow_->right - flow_->left; }

  // Puts the pending word on the line, wrapping before it when it does not fit.
  void CommitWord() {
    if (word_.empty()) return;
    int width = 0;
    for (auto& s : word_) {
      s.width = Measure(s.style.font, s.text);
      width += s.width;
    }
    if (measuring_ > 0) flow_->minWidth = std::max(flow_->minWidth, flow_->left - flow_->origin + width);
    int space = spacePending_ && !line_items_.empty() ? SpaceWidth(spaceStyle_.font) : 0;
    if (!line_items_.empty() && lineX_ + space + width > LineWidth()) {
      FlushLine(false, word_.front().style);
      space = 0;
    }
    if (line_items_.empty() && width > LineWidth()) {
      PlaceBrokenWord();
    } else {
      bool first = true;
      for (auto& s : word_) {
        PlaceItem(s.style, s.text, s.width, first && space > 0);
        first = false;
      }
    }
    word_.clear();
    spacePending_ = false;
  }

  // A word wider than a whole line: as many units per line as fit, at least one.
  void PlaceBrokenWord() {
    for (auto& s : word_) {
      std::u16string_view rest = s.text;
      while (!rest.empty()) {
        int room = LineWidth() - lineX_;
        std::u16string_view probe = rest.substr(0, std::min<size_t>(rest.size(), 2048));
        size_t n = measurer_.Fit(s.style.font, out_.Face(s.style.font.face), probe, room);
        if (n == 0 && !line_items_.empty()) {
          FlushLine(false, s.style);
          continue;
        }
        n = std::max<size_t>(n, 1);
        // Keep surrogate pairs whole.
        if (n < rest.size() && rest[n] >= 0xDC00 && rest[n] <= 0xDFFF) n = n > 1 ? n - 1 : n + 1;
        n = std::min(n, rest.size());
        std::u16string piece(rest.substr(0, n));
        PlaceItem(s.style, piece, Measure(s.style.font, piece), false);
        rest.remove_prefix(n);
        if (!rest.empty()) FlushLine(false, s.style);
      }
    }
  }

  void PlaceItem(const Computed& style, std::u16string_view text, int width, bool spaceBefore) {
    int space = spaceBefore ? SpaceWidth(spaceStyle_.font) : 0;
    if (!line_items_.empty()) {
      Item& last = line_items_.back();
      bool sameAsLast = last.font == style.font && last.color == style.color && last.link == style.link;
      if (spaceBefore && last.font == spaceStyle_.font && last.color == spaceStyle_.color &&
          last.link == spaceStyle_.link) {
        last.text.push_back(u' ');
        last.width += space;
        lineX_ += space;
        space = 0;
        spaceBefore = false;
      }
      if (sameAsLast && !spaceBefore) {
        last.text.append(text);
        last.width += width;
        lineX_ += width;
        return;
      }
    }
    Item item;
    item.x = lineX_;
    item.font = style.font;
    item.color = style.color;
    item.link = style.link;
    if (spaceBefore) item.text.push_back(u' ');
    item.text.append(text);
    item.width = width + space;
    lineX_ += item.width;
    line_items_.push_back(std::move(item));
  }

  // Ends the current line; a forced break makes an empty line too.
  void FlushLine(bool forced, const Computed& style) {
    spacePending_ = false;
    column_ = 0;
    if (line_items_.empty() && !forced) return;
    if (measuring_ > 0) {
      int w = flow_->left - flow_->origin + lineX_;
      flow_->maxWidth = std::max(flow_->maxWidth, w);
      if (linePre_) flow_->minWidth = std::max(flow_->minWidth, w);
      line_items_.clear();
      lineX_ = 0;
      linePre_ = false;
      return;
    }
    int height = 0, ascent = 0;
    if (line_items_.empty()) {
      const FontMetrics& m = MetricsOf(style.font);
      height = m.height;
      ascent = m.ascent;
    }
    for (const Item& item : line_items_) {
      const FontMetrics& m = MetricsOf(item.font);
      ascent = std::max(ascent, m.ascent);
      height = std::max(height, m.height - m.ascent);
    }
    if (!line_items_.empty()) height += ascent;
    if (flow_->marker) {
      ascent = std::max(ascent, flow_->marker->ascent);
      height = std::max(height, ascent + flow_->marker->height - flow_->marker->ascent);
    }
    int top = PlaceTop();
    // Past any height a scroll bar can reach, content is dropped rather than overflowing.
    if (top > kUnbounded) {
      line_items_.clear();
      lineX_ = 0;
      linePre_ = false;
      return;
    }
    ResolveAnchors(top);
    PlaceMarker(top, ascent, top + height);
    int shift = 0;
    if (flow_->align == Align::Center) shift = std::max((LineWidth() - lineX_) / 2, 0);
    if (flow_->align == Align::Right) shift = std::max(LineWidth() - lineX_, 0);
    for (Item& item : line_items_) {
      const FontMetrics& m = MetricsOf(item.font);
      TextRun run;
      run.x = flow_->left + shift + item.x;
      run.y = top + ascent - m.ascent;
      run.width = item.width;
      run.height = m.height;
      run.ascent = m.ascent;
      run.lineTop = top;
      run.lineBottom = top + height;
      run.line = line_;
      run.font = item.font;
      run.color = item.color;
      run.link = item.link;
      run.text = std::move(item.text);
      out_.width = std::max(out_.width, run.x + run.width);
      out_.runs.push_back(std::move(run));
    }
    ++line_;
    flow_->y = top + height;
    line_items_.clear();
    lineX_ = 0;
    linePre_ = false;
  }

  void EndInline() {
    CommitWord();
    FlushLine(false, Computed{});
    spacePending_ = false;
  }

  // Anchors and markers with nothing after them stay where the flow ends.
  void FinishFlow() {
    EndInline();
    if (measuring_ == 0) ResolveAnchors(flow_->y);
  }

  // --- tables --------------------------------------------------------------------------------

  // Content widths of a cell: its widest unbreakable piece and its unwrapped width.
  std::pair<int, int> CellWidths(const Node& cell, const Computed& style) {
    Flow flow;
    flow.left = flow.origin = 0;
    flow.right = kUnbounded;
    Flow* saved = flow_;
    flow_ = &flow;
    ++measuring_;
    LayoutChildren(cell, style);
    EndInline();
    --measuring_;
    flow_ = saved;
    return {flow.minWidth, std::max(flow.maxWidth, flow.minWidth)};
  }

  static int AttributeCount(const Node& node, std::string_view name, int fallback, int maximum) {
    const auto* v = node.Attribute(name);
    if (!v) return fallback;
    return ParseCount(*v, maximum).value_or(v->empty() ? 1 : fallback);
  }

  const TableMetrics& MetricsOfTable(const Node& table, const Computed& style) {
    int index = static_cast<int>(&table - doc_.nodes.data());
    auto found = tables_.find(index);
    if (found != tables_.end()) return found->second;
    TableMetrics t;
    t.border = AttributeCount(table, "border", 0, 16);
    t.spacing = AttributeCount(table, "cellspacing", 2, 32);
    t.padding = AttributeCount(table, "cellpadding", 1, 32);
    auto addRow = [&](const Node& row) {
      std::vector<CellBox> cells;
      for (int c : row.children) {
        const Node& cell = doc_.nodes[c];
        if ((cell.tag != Tag::Td && cell.tag != Tag::Th) || cells.size() >= kMaxColumns) continue;
        CellBox box;
        box.node = c;
        auto [min, max] = CellWidths(cell, StyleFor(cell, style));
        int extra = 2 * t.padding + (t.border > 0 ? 2 : 0);
        box.min = std::min(min, kColumnLimit) + extra;
        box.max = std::min(max, kColumnLimit) + extra;
        cells.push_back(box);
      }
      t.rows.push_back(std::move(cells));
    };
    for (int c : table.children) {
      const Node& child = doc_.nodes[c];
      if (child.tag == Tag::Tr) addRow(child);
      if (child.tag == Tag::Thead || child.tag == Tag::Tbody || child.tag == Tag::Tfoot) {
        for (int r : child.children) {
          if (doc_.nodes[r].tag == Tag::Tr) addRow(doc_.nodes[r]);
        }
      }
    }
    size_t columns = 0;
    for (auto& row : t.rows) columns = std::max(columns, row.size());
    t.colMin.assign(columns, 0);
    t.colMax.assign(columns, 0);
    for (auto& row : t.rows) {
      for (size_t i = 0; i < row.size(); ++i) {
        t.colMin[i] = std::max(t.colMin[i], row[i].min);
        t.colMax[i] = std::max(t.colMax[i], row[i].max);
      }
    }
    int overhead = t.spacing * static_cast<int>(columns + 1) + 2 * t.border;
    t.min = overhead;
    t.max = overhead;
    for (size_t i = 0; i < columns; ++i) {
      t.min += t.colMin[i];
      t.max += t.colMax[i];
    }
    return tables_.emplace(index, std::move(t)).first->second;
  }

  std::vector<int> ColumnWidths(const TableMetrics& t, int width) {
    size_t n = t.colMin.size();
    std::vector<int> w(n);
    int overhead = t.spacing * static_cast<int>(n + 1) + 2 * t.border;
    long long sumMin = t.min - overhead, sumMax = t.max - overhead;
    long long room = std::max(width - overhead, 0);
    for (size_t i = 0; i < n; ++i) {
      if (room >= sumMax) {
        // Extra room goes to the columns in proportion to what they want.
        long long extra = room - sumMax;
        w[i] = t.colMax[i] + static_cast<int>(sumMax > 0 ? extra * t.colMax[i] / sumMax : extra / static_cast<long long>(n));
      } else if (room <= sumMin) {
        w[i] = t.colMin[i];
      } else {
        w[i] = t.colMin[i] + static_cast<int>((room - sumMin) * (t.colMax[i] - t.colMin[i]) / (sumMax - sumMin));
      }
    }
    return w;
  }

  void LayoutTable(const Node& table, const Computed& style) {
    EndInline();
    for (int c : table.children) {
      if (doc_.nodes[c].tag == Tag::Caption) LayoutNode(doc_.nodes[c], style);
    }
    ++tableDepth_;
    const TableMetrics& t = MetricsOfTable(table, style);
    int avail = LineWidth();
    if (measuring_ > 0) {
      const auto* w = table.Attribute("width");
      int fixed = w && !w->empty() && w->back() != u'%' ? ParseLength(*w, 0).value_or(0) : 0;
      flow_->minWidth = std::max(flow_->minWidth, flow_->left - flow_->origin + std::max(t.min, fixed));
      flow_->maxWidth = std::max(flow_->maxWidth, flow_->left - flow_->origin + std::max(t.max, fixed));
      --tableDepth_;
      return;
    }
    int width;
    if (const auto* w = table.Attribute("width"); w && ParseLength(*w, avail)) {
      width = std::max(*ParseLength(*w, avail), t.min);
    } else {
      width = std::clamp(avail, t.min, std::max(t.max, t.min));
    }
    std::vector<int> columns = ColumnWidths(t, width);
    int used = t.spacing * static_cast<int>(columns.size() + 1) + 2 * t.border;
    for (int c : columns) used += c;
    Align align = style.align;
    if (const auto* a = table.Attribute("align")) {
      if (a->size() == 6 && (*a)[0] == u'c') align = Align::Center;
    }
    int x0 = flow_->left;
    if (align == Align::Center) x0 += std::max((avail - used) / 2, 0);
    if (align == Align::Right) x0 += std::max(avail - used, 0);

    int top = PlaceTop();
    if (top > kUnbounded) {
      --tableDepth_;
      return;
    }
    ResolveAnchors(top);
    PlaceMarker(top, MetricsOf(style.font).ascent, top + MetricsOf(style.font).height);
    std::optional<Color> tableFill;
    if (const auto* v = table.Attribute("bgcolor")) tableFill = ParseColor(*v);
    size_t firstFill = fills_.size();
    int y = top + t.border;
    for (const auto& row : t.rows) {
      y += t.spacing;
      int rowHeight = 0;
      int x = x0 + t.border + t.spacing;
      std::vector<Rect> boxes;
      for (size_t i = 0; i < row.size(); ++i) {
        const Node& cell = doc_.nodes[row[i].node];
        int inset = t.padding + (t.border > 0 ? 1 : 0);
        Flow flow;
        flow.left = x + inset;
        flow.right = std::max(x + columns[i] - inset, flow.left + 1);
        flow.y = y + inset;
        Computed cellStyle = StyleFor(cell, style);
        flow.align = cellStyle.align;
        Flow* saved = flow_;
        flow_ = &flow;
        LayoutChildren(cell, cellStyle);
        FinishFlow();
        flow_ = saved;
        rowHeight = std::max(rowHeight, flow.y - y + inset);
        boxes.push_back({x, y, x + columns[i], 0});
        x += columns[i] + t.spacing;
      }
      for (size_t i = 0; i < boxes.size(); ++i) {
        boxes[i].bottom = y + rowHeight;
        const Node& cell = doc_.nodes[row[i].node];
        std::optional<Color> fill;
        if (const auto* v = cell.Attribute("bgcolor")) fill = ParseColor(*v);
        if (!fill) {
          if (const auto* v = doc_.nodes[cell.parent].Attribute("bgcolor")) fill = ParseColor(*v);
        }
        if (fill) fills_.push_back({Rule::Kind::Fill, boxes[i], *fill});
        if (t.border > 0) out_.rules.push_back({Rule::Kind::Frame, boxes[i], kDefaultColor});
      }
      y += rowHeight;
    }
    int bottom = y + t.spacing + t.border;
    Rect outer{x0, top, x0 + used, bottom};
    // The table's own fill goes under its cells'.
    if (tableFill) {
      fills_.insert(fills_.begin() + static_cast<long>(firstFill), {Rule::Kind::Fill, outer, *tableFill});
    }
    for (int b = 0; b < t.border; ++b) {
      out_.rules.push_back({Rule::Kind::Frame, {outer.left + b, outer.top + b, outer.right - b, outer.bottom - b}, kDefaultColor});
    }
    out_.width = std::max(out_.width, outer.right);
    flow_->y = bottom;
    --tableDepth_;
  }

  const Document& doc_;
  TextMeasurer& measurer_;
  const LayoutOptions& options_;
  DisplayList& out_;
  Flow* flow_ = nullptr;
  Color linkColor_ = 0x0000FF;
  int measuring_ = 0;
  int tableDepth_ = 0;
  int line_ = 0;
  // The current line and the word being collected.
  std::vector<Item> line_items_;
  int lineX_ = 0;
  bool linePre_ = false;
  int column_ = 0;
  std::vector<Segment> word_;
  bool spacePending_ = false;
  Computed spaceStyle_;
  std::map<std::uint32_t, FontMetrics> metrics_;
  std::map<std::uint32_t, int> spaces_;
  std::map<int, TableMetrics> tables_;
  std::vector<Rule> fills_;
};

}  // namespace

DisplayList Layout(const Document& doc, TextMeasurer& measurer, const LayoutOptions& options) {
  DisplayList out;
  Layouter layouter(doc, measurer, options, out);
  layouter.Run();
  return out;
}

}  // namespace gyrandel::html
