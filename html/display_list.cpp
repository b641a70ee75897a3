#include "html/display_list.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace gyrandel::html {

size_t TextMeasurer::Fit(const FontKey& font, std::u16string_view face, std::u16string_view text,
                         int maxWidth) {
  // Binary search on prefix widths; widths grow with length.
  size_t lo = 0, hi = text.size();
  while (lo < hi) {
    size_t mid = (lo + hi + 1) / 2;
    if (Width(font, face, text.substr(0, mid)) <= maxWidth) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  return lo;
}

int DisplayList::LinkAt(int x, int y) const {
  for (const auto& run : runs) {
    if (run.link >= 0 && run.Box().Contains(x, y)) return run.link;
  }
  return -1;
}

std::vector<Rect> DisplayList::LinkRects(int link) const {
  std::vector<Rect> rects;
  for (const auto& run : runs) {
    if (run.link == link) rects.push_back(run.Box());
  }
  return rects;
}

namespace {

// The first run of each link with text, in document order.
std::vector<const TextRun*> FocusOrder(const DisplayList& list) {
  std::vector<const TextRun*> order;
  std::vector<bool> seen(list.links.size());
  for (const auto& run : list.runs) {
    if (run.link < 0 || static_cast<size_t>(run.link) >= seen.size() || seen[run.link]) continue;
    seen[run.link] = true;
    order.push_back(&run);
  }
  return order;
}

}  // namespace

int FocusLinkFrom(const DisplayList& list, int y, bool forward) {
  const std::vector<const TextRun*> runs = FocusOrder(list);
  if (forward) {
    for (const TextRun* run : runs) {
      if (run->lineTop >= y) return run->link;
    }
    return -1;
  }
  for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
    if ((*it)->lineTop < y) return (*it)->link;
  }
  return -1;
}

int NextFocusLink(const DisplayList& list, int current, bool forward) {
  std::vector<int> order;
  for (const TextRun* run : FocusOrder(list)) order.push_back(run->link);
  if (order.empty()) return -1;
  const auto at = std::find(order.begin(), order.end(), current);
  if (at == order.end()) return current == -1 ? (forward ? order.front() : order.back()) : -1;
  if (forward) return at + 1 == order.end() ? -1 : *(at + 1);
  return at == order.begin() ? -1 : *(at - 1);
}

std::vector<Rect> LinkFocusRects(const DisplayList& list, int link) {
  std::vector<Rect> rects;
  int line = -1;
  for (const auto& run : list.runs) {
    if (run.link != link) continue;
    const Rect box = run.Box();
    if (rects.empty() || run.line != line) {
      rects.push_back(box);
      line = run.line;
      continue;
    }
    Rect& r = rects.back();
    r = {std::min(r.left, box.left), std::min(r.top, box.top), std::max(r.right, box.right),
         std::max(r.bottom, box.bottom)};
  }
  return rects;
}

int PositionShowing(int position, int viewHeight, int top, int bottom) {
  if (top < position || bottom - top > viewHeight) return top;
  if (bottom > position + viewHeight) return bottom - viewHeight;
  return position;
}

std::optional<int> DisplayList::AnchorY(std::u16string_view name) const {
  for (const auto& a : anchors) {
    if (a.name == name) return a.y;
  }
  return std::nullopt;
}

namespace {

// The offset in run nearest to x.
int OffsetAt(const TextRun& run, TextMeasurer& measurer, const DisplayList& list, int x) {
  if (x <= run.x) return 0;
  if (x >= run.x + run.width) return static_cast<int>(run.text.size());
  std::u16string_view face = list.Face(run.font.face);
  size_t n = measurer.Fit(run.font, face, run.text, x - run.x);
  if (n < run.text.size()) {
    int before = measurer.Width(run.font, face, std::u16string_view(run.text).substr(0, n));
    int after = measurer.Width(run.font, face, std::u16string_view(run.text).substr(0, n + 1));
    if (x - run.x - before > after - (x - run.x)) ++n;
  }
  return static_cast<int>(n);
}

int PrefixWidth(const TextRun& run, TextMeasurer& measurer, const DisplayList& list, int offset) {
  if (offset <= 0) return 0;
  if (offset >= static_cast<int>(run.text.size())) return run.width;
  return measurer.Width(run.font, list.Face(run.font.face),
                        std::u16string_view(run.text).substr(0, static_cast<size_t>(offset)));
}

}  // namespace

std::optional<TextPosition> HitText(const DisplayList& list, TextMeasurer& measurer, int x, int y) {
  if (list.runs.empty()) return std::nullopt;
  // The line under y, else the nearest line above or below; on it, the run nearest to x.
  int best = -1;
  long bestScore = LONG_MAX;
  for (size_t i = 0; i < list.runs.size(); ++i) {
    const TextRun& run = list.runs[i];
    long dy = y < run.lineTop ? run.lineTop - y : y >= run.lineBottom ? y - run.lineBottom + 1 : 0;
    long dx = x < run.x ? run.x - x : x >= run.x + run.width ? x - (run.x + run.width) + 1 : 0;
    long score = dy * 100000 + dx;
    if (score < bestScore) {
      bestScore = score;
      best = static_cast<int>(i);
    }
  }
  const TextRun& run = list.runs[static_cast<size_t>(best)];
  return TextPosition{best, OffsetAt(run, measurer, list, x)};
}

namespace {

// Calls visit(index, run, from, to, notFirst) for each run between two positions, in order, with the
// selected character range of that run.
template <typename Visit>
void ForEachSelectedRun(const DisplayList& list, TextPosition a, TextPosition b, Visit visit) {
  if (b < a) std::swap(a, b);
  if (list.runs.empty()) return;
  const int last = std::min(b.run, static_cast<int>(list.runs.size()) - 1);
  for (int i = std::max(a.run, 0); i <= last; ++i) {
    const TextRun& run = list.runs[static_cast<size_t>(i)];
    const int size = static_cast<int>(run.text.size());
    const int from = i == a.run ? std::clamp(a.offset, 0, size) : 0;
    const int to = i == b.run ? std::clamp(b.offset, 0, size) : size;
    visit(i, run, from, to, i > a.run);
  }
}

}  // namespace

std::u16string SelectedText(const DisplayList& list, TextPosition a, TextPosition b) {
  std::u16string out;
  ForEachSelectedRun(list, a, b, [&](int i, const TextRun& run, int from, int to, bool later) {
    if (later && run.line != list.runs[static_cast<size_t>(i - 1)].line) out += u"\r\n";
    if (to > from) out.append(run.text, static_cast<size_t>(from), static_cast<size_t>(to - from));
  });
  return out;
}

std::vector<Rect> SelectionRects(const DisplayList& list, TextMeasurer& measurer, TextPosition a,
                                 TextPosition b) {
  std::vector<Rect> rects;
  ForEachSelectedRun(list, a, b, [&](int, const TextRun& run, int from, int to, bool) {
    if (to <= from) return;
    const int left = run.x + PrefixWidth(run, measurer, list, from);
    const int right = run.x + PrefixWidth(run, measurer, list, to);
    rects.push_back({left, run.lineTop, right, run.lineBottom});
  });
  return rects;
}

}  // namespace gyrandel::html
