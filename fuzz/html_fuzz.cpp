// libFuzzer target: any bytes through the tokenizer, the tree, layout, hit testing and selection.
// Built and run by scripts/fuzz-html.sh, not by the normal build.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "html/layout.h"

namespace {

using namespace gyrandel::html;

class FuzzMeasurer : public TextMeasurer {
 public:
  FontMetrics Metrics(const FontKey& font, std::u16string_view) override {
    return {font.points + 3, font.points};
  }
  int Width(const FontKey& font, std::u16string_view, std::u16string_view text) override {
    int w = 0;
    // Zero-width characters exist: some units measure 0.
    for (char16_t c : text) w += (c % 5 == 0) ? 0 : font.points / 2 + (c & 3);
    return w;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The first byte picks the width, so narrow and wide layouts both get explored.
  int width = 1 + data[0] * 4;
  std::string_view page(reinterpret_cast<const char*>(data + 1), size - 1);
  Document doc = Parse(page);
  FuzzMeasurer measurer;
  LayoutOptions options;
  options.width = width;
  DisplayList list = Layout(doc, measurer, options);
  if (auto a = HitText(list, measurer, width / 2, list.height / 3)) {
    auto b = HitText(list, measurer, width, list.height);
    SelectedText(list, *a, *b);
    SelectionRects(list, measurer, *a, *b);
  }
  for (const auto& anchor : list.anchors) list.AnchorY(anchor.name);
  list.LinkAt(width / 3, list.height / 2);
  return 0;
}
