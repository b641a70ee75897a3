#pragma once
// Whole-number text metrics: every unit of a font of p points is (p - 3) pixels wide, one more
// when bold; a line is p + 3 high with an ascent of p. Faces do not matter.
#include <string>

#include "html/display_list.h"
#include "html/layout.h"

namespace gyrandel::html::testing {

inline int CharWidth(int points, bool bold = false) { return points - 3 + (bold ? 1 : 0); }
inline int LineHeight(int points) { return points + 3; }
inline int Ascent(int points) { return points; }

// The default 9 pt font.
inline const int kChar = CharWidth(9);
inline const int kLine = LineHeight(9);

class FakeMeasurer : public TextMeasurer {
 public:
  FontMetrics Metrics(const FontKey& font, std::u16string_view) override {
    ++metricsCalls;
    return {LineHeight(font.points), Ascent(font.points)};
  }
  int Width(const FontKey& font, std::u16string_view, std::u16string_view text) override {
    return static_cast<int>(text.size()) * CharWidth(font.points, (font.flags & kBold) != 0);
  }
  int metricsCalls = 0;
};

// Lays out a page at a client width (margins 4 and 2, as the viewer uses).
inline DisplayList LayOut(std::string_view page, int width = 100) {
  FakeMeasurer measurer;
  LayoutOptions options;
  options.width = width;
  return Layout(Parse(page), measurer, options);
}

inline std::string Utf8(std::u16string_view text) { return ToUtf8(text); }

}  // namespace gyrandel::html::testing
