// Parse and layout time of large help pages, with a measurer that costs about what a cached GDI
// width table costs (one lookup per character).
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "html/layout.h"

namespace {

using namespace gyrandel::html;

class TableMeasurer : public TextMeasurer {
 public:
  TableMeasurer() {
    for (size_t i = 0; i < widths_.size(); ++i) widths_[i] = 3 + static_cast<int>(i % 7);
  }
  FontMetrics Metrics(const FontKey& font, std::u16string_view) override {
    return {font.points + 6, font.points + 2};
  }
  int Width(const FontKey& font, std::u16string_view, std::u16string_view text) override {
    int w = 0;
    for (char16_t c : text) w += widths_[c & 0xFF];
    return w * font.points / 9;
  }

 private:
  std::array<int, 256> widths_{};
};

// A section like the help file's: heading, paragraphs with links, a list, a table, some pre.
std::string Section(int n) {
  std::string s = "<h2><a name=\"s" + std::to_string(n) + "\">Section " + std::to_string(n) +
                  "</a></h2>\n<p>Gyrandel brings the next <b>checked</b> window of the list to the "
                  "front every few seconds, restoring it first if it is minimized. See "
                  "<a href=\"#s0\">the first section</a> &amp; <i>the options</i> below.</p>\n"
                  "<ul><li>Seconds to show each window</li><li>Exclude Minimized Windows</li>"
                  "<li>Include New Windows Automatically</li></ul>\n"
                  "<table border=1 cellpadding=3><tr><th>Key</th><th>Meaning</th></tr>"
                  "<tr><td><tt>seconds</tt></td><td>how long each window stays in front</td></tr>"
                  "<tr><td><tt>classnames</tt></td><td>the number of excluded classes</td></tr>"
                  "</table>\n<pre>classnames=2\nclassname0=TApplication,X\n</pre>\n";
  return s;
}

std::string Page(size_t bytes) {
  std::string page = "<html><head><title>Bench</title></head><body>";
  for (int n = 0; page.size() < bytes; ++n) page += Section(n);
  return page + "</body></html>";
}

void BM_Parse(benchmark::State& state) {
  const std::string page = Page(static_cast<size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(Parse(page));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
}

void BM_Layout(benchmark::State& state) {
  const Document doc = Parse(Page(static_cast<size_t>(state.range(0))));
  TableMeasurer measurer;
  LayoutOptions options;
  for (auto _ : state) benchmark::DoNotOptimize(Layout(doc, measurer, options));
}

void BM_ParseAndLayout(benchmark::State& state) {
  const std::string page = Page(static_cast<size_t>(state.range(0)));
  TableMeasurer measurer;
  LayoutOptions options;
  for (auto _ : state) benchmark::DoNotOptimize(Layout(Parse(page), measurer, options));
}

}  // namespace

BENCHMARK(BM_Parse)->Arg(100 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Layout)->Arg(100 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseAndLayout)->Arg(100 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
