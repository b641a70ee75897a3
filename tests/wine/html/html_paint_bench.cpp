// Prints the viewer's times under GDI: layout of a 100 KB and a 1 MB page with real fonts, and
// painting one screenful (the whole WM_PAINT: back buffer, text, blit). Figures only.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "toolkit/form.h"
#include "ui/html_viewer.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string Section(int n) {
  return "<h2><a name=\"s" + std::to_string(n) + "\">Section " + std::to_string(n) +
         "</a></h2>\n<p>Gyrandel brings the next <b>checked</b> window of the list to the front "
         "every few seconds, restoring it first if it is minimized. See <a href=\"#s0\">the "
         "first section</a> &amp; <i>the options</i> below.</p>\n<ul><li>Seconds to show each "
         "window</li><li>Exclude Minimized Windows</li></ul>\n<table border=1 cellpadding=3>"
         "<tr><th>Key</th><th>Meaning</th></tr><tr><td><tt>seconds</tt></td><td>how long each "
         "window stays in front</td></tr></table>\n<pre>classnames=2\nclassname0=TApplication,X\n</pre>\n";
}

std::string Page(size_t bytes) {
  std::string page = "<html><body>";
  for (int n = 0; page.size() < bytes; ++n) page += Section(n);
  return page + "</body></html>";
}

class Host final : public gyrandel::toolkit::Form {
 public:
  Host() {
    CreateForm({.className = "GyrandelPaintBench", .caption = "Paint bench", .clientWidth = 565,
                .clientHeight = 262});
    viewer.Create(Handle());
    ApplyLayout({{&viewer, nullptr, 11, 11, 543, 241}});
    Show();
  }
  gyrandel::ui::HtmlViewer viewer;
};

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main() {
  Host host;
  for (size_t size : {size_t{100} << 10, size_t{1} << 20}) {
    const std::string page = Page(size);
    const auto start = Clock::now();
    host.viewer.LoadFromString(page);
    const double load = Ms(Clock::now() - start);
    std::printf("parse + layout of a %zu KB page: %.1f ms (%zu runs, %d px high)\n", size >> 10,
                load, host.viewer.Display().runs.size(), host.viewer.Display().height);
  }
  host.viewer.SetPosition(host.viewer.Display().height / 2);
  const int rounds = 200;
  const auto start = Clock::now();
  for (int i = 0; i < rounds; ++i) {
    InvalidateRect(host.viewer.Handle(), nullptr, FALSE);
    UpdateWindow(host.viewer.Handle());
  }
  std::printf("paint of one screenful (543 x 241, middle of the 1 MB page): %.2f ms\n",
              Ms(Clock::now() - start) / rounds);
  return 0;
}
